/*
 * Checks where the program looks for its data, its system-wide defaults and its settings, and what
 * the command line changes about that. The folder functions take the program's folder or the
 * environment's values as arguments, so the tables can pass unset, empty and relative ones without
 * touching the real environment. The last two tests parse a command line first and judge the
 * Options it gives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/folders.h"
#include "host/options.h"

namespace {

TEST(Folders, DataIsSoughtBesideTheProgramThenInTheShareFolderRelativeToIt) {
  std::vector<std::string> c = folders::DataDirCandidates("/opt/qez/bin");
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c[0], "/opt/qez/bin/data");
  // share/qez by default, share/games/qez in a game's layout.
  std::string installed = "/opt/qez/bin/" QEZ_DATA_FROM_BINDIR;
  // The build's path climbs out of bin, so it matches the candidate only once its .. steps are
  // folded away.
  EXPECT_EQ(c[1], std::filesystem::path(installed).lexically_normal().string());
  EXPECT_EQ(c[1].rfind("/opt/qez/share/", 0), 0u) << c[1];
  // The share folder the build was made for comes last, once.
  for (size_t i = 2; i < c.size(); ++i) EXPECT_NE(c[i], c[1]);
}

TEST(Folders, TheSystemsDefaultsAreSoughtInTheXdgConfigDirsInOrder) {
  using Dirs = std::vector<std::string>;
  // /etc/xdg stands in when no usable entry is left, as with "relative" alone; in
  // "relative:/b::/c" two entries survive, so it is not added.
  const struct {
    const char* dirs;  // nullptr: unset
    Dirs want;
  } kCases[] = {
      {nullptr, {"/etc/xdg/qez"}},
      {"", {"/etc/xdg/qez"}},
      {"/school/xdg:/etc/xdg/", {"/school/xdg/qez", "/etc/xdg/qez"}},
      {"relative:/b::/c", {"/b/qez", "/c/qez"}},  // not absolute, empty: ignored
      {"relative", {"/etc/xdg/qez"}},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(folders::SystemConfigDirs(c.dirs), c.want) << (c.dirs ? c.dirs : "(unset)");
}

TEST(Folders, ADesktopUsersSettingsFollowTheXdgRules) {
  // With neither variable usable the answer is an empty string, not a path relative to the working
  // folder.
  const struct {
    const char* xdg;
    const char* home;
    const char* dir;
  } kCases[] = {
      {"/x/conf", "/home/a", "/x/conf/qez"},
      {"/x/conf/", "/home/a", "/x/conf/qez"},
      {nullptr, "/home/a", "/home/a/.config/qez"},
      {"", "/home/a", "/home/a/.config/qez"},
      {"relative/conf", "/home/a", "/home/a/.config/qez"},  // not absolute: ignored
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(folders::ConfigDir(c.xdg, c.home), c.dir)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(Folders, TheSettingsFileIsChosenByTheCommandLine) {
  const struct {
    std::vector<const char*> args;
    const char* file;
  } kCases[] = {
      {{}, "set.dat"},
      {{"--settings", "/tmp/x/s.dat"}, "/tmp/x/s.dat"},
      {{"--desktop", "--settings=mine.dat"}, "mine.dat"},
  };
  for (const auto& c : kCases) {
    // ParseOptions takes a whole argument vector, so the program's name goes first.
    std::vector<const char*> argv = {"qez"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error)) << error;
    EXPECT_EQ(folders::ChooseSettingsFile(o), c.file);
  }
}

TEST(Folders, KioskIsFullScreenAndTheNewOptionsAreInTheHelp) {
  const char* argv[] = {"qez", "--kiosk"};
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions(2, argv, o, error)) << error;
  EXPECT_TRUE(o.kiosk);
  EXPECT_TRUE(o.fullscreen);
  const char* bad[] = {"qez", "--settings"};
  // The option ends the line, so its value is missing.
  EXPECT_FALSE(ParseOptions(2, bad, o, error));
  std::string help = OptionsHelp("qez");
  for (const char* name : {"--kiosk", "--settings FILE", "--desktop", "XDG_CONFIG_HOME"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
}

}  // namespace
