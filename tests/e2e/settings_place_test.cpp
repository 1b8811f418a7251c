// Where set.dat is kept: the current folder from a terminal, the user's
// configuration folder from the desktop's launcher, or the file named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// Into the settings screen and out of it: set.dat is read at start-up and
// written on leaving.
const std::string kSettingsAndBack = "key SPACE\nkey 2\nwait 1000\nkey 0\nwait 200\nkey ESC\n";

// Sets an environment variable for the run and puts it back afterwards.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~Env() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

bool IsFolder(const std::string& path, mode_t mode) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == mode;
}

TEST(SettingsPlace, TheLauncherKeepsThemInTheConfigurationFolderMadeWhenMissing) {
  const std::string home = e2e::MakeTempDir(), conf = e2e::MakeTempDir() + "/conf";
  const struct {
    const char* xdg;  // nullptr: unset
    std::string file;
  } kCases[] = {
      {conf.c_str(), conf + "/qez/set.dat"},
      {nullptr, home + "/.config/qez/set.dat"},
      {"not/absolute", home + "/.config/qez/set.dat"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    Env xdg("XDG_CONFIG_HOME", c.xdg);
    Env home_env("HOME", home.c_str());
    e2e::Options o;
    o.args = {"--desktop"};
    o.set_dat = "1111";  // in the current folder: not the launcher's file
    e2e::Run run = e2e::RunQez(kSettingsAndBack, o);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // A first run's settings, written where the launcher keeps them.
    EXPECT_EQ(e2e::ReadFile(c.file), "0110\r\n");
    EXPECT_TRUE(IsFolder(c.file.substr(0, c.file.rfind('/')), 0700));
    EXPECT_EQ(e2e::ReadFile(run.Path("set.dat")), "1111");
    // The next run reads them from there.
    e2e::WriteFile(c.file, "0011\r\n");
    run = e2e::RunQez(kSettingsAndBack, o);
    EXPECT_EQ(run.First("settings write")->event, "settings write 0011");
    std::remove(c.file.c_str());
  }
}

TEST(SettingsPlace, FromATerminalTheCurrentFolderElseTheFileNamed) {
  e2e::Options o;
  o.set_dat = "0010";
  e2e::Run run = e2e::RunQez(kSettingsAndBack, o);
  EXPECT_EQ(e2e::ReadFile(run.Path("set.dat")), "0010\r\n");

  const std::string file = e2e::MakeTempDir() + "/mine.dat";
  e2e::WriteFile(file, "1001\r\n");
  o.args = {"--settings", file, "--desktop"};
  run = e2e::RunQez(kSettingsAndBack, o);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.First("settings write")->event, "settings write 1001");
  EXPECT_EQ(e2e::ReadFile(run.Path("set.dat")), "0010");
  EXPECT_EQ(e2e::ReadFile(file), "1001\r\n");
}

// A school's defaults in the second of the system's folders (the first has
// none, a relative entry is skipped, a later folder is not reached): the
// launcher's user without files of their own starts from them, their own
// files are written and win from then on, and the system's are never written.
TEST(SettingsPlace, ALauncherUserWithoutFilesStartsFromTheSystemsDefaults) {
  const std::string sys = e2e::MakeTempDir(), home = e2e::MakeTempDir();
  const std::string school = sys + "/b/qez", later = sys + "/c/qez", own = home + "/conf/qez";
  std::filesystem::create_directories(sys + "/a/qez");
  std::filesystem::create_directories(school);
  std::filesystem::create_directories(later);
  e2e::WriteFile(school + "/set.dat", "1001\r\n");
  e2e::WriteFile(school + "/qez.conf", "# the school's\nscan_ms = 3000\n");
  e2e::WriteFile(later + "/set.dat", "0001\r\n");
  const std::string dirs = sys + "/a:relative:" + sys + "/b:" + sys + "/c";
  Env xdg_dirs("XDG_CONFIG_DIRS", dirs.c_str());
  Env xdg("XDG_CONFIG_HOME", (home + "/conf").c_str());
  Env home_env("HOME", home.c_str());
  e2e::Options o;
  o.args = {"--desktop"};
  // Into the second page: scanning two steps on (3000, off, 1 s) and spoken
  // questions one; out of both pages.
  const std::string kChangeBoth =
      "key SPACE\nkey 2\nwait 1000\nkey 0\nwait 100\nhold TAB 3200\nwait 100\n"
      "key DOWN\nwait 50\nkey DOWN ENTER LEFT\nwait 50\nkey UP UP ENTER\nwait 100\nkey ESC\n"
      "wait 200\nkey ESC\nwait 1000\nkey ESC\nwait 100\n";
  e2e::Run run = e2e::RunQez(kChangeBoth, o);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.First("settings write")->event, "settings write 1001");
  EXPECT_EQ(e2e::ReadFile(own + "/set.dat"), "1001\r\n");
  EXPECT_EQ(e2e::ReadFile(own + "/qez.conf"),
            "# the school's\nscan_ms = 1000\nspoken_questions = yes\n");
  EXPECT_EQ(e2e::ReadFile(school + "/set.dat"), "1001\r\n");
  EXPECT_EQ(e2e::ReadFile(school + "/qez.conf"), "# the school's\nscan_ms = 3000\n");

  // The user's own files win now, also over a system file changed since.
  e2e::WriteFile(own + "/set.dat", "0011\r\n");
  e2e::WriteFile(own + "/qez.conf", "# mine\n");
  e2e::WriteFile(school + "/set.dat", "1111\r\n");
  run = e2e::RunQez(kChangeBoth, o);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.First("settings write")->event, "settings write 0011");
  EXPECT_EQ(e2e::ReadFile(own + "/qez.conf"), "# mine\nspoken_questions = yes\nscan_ms = 1500\n");
  EXPECT_EQ(e2e::ReadFile(school + "/set.dat"), "1111\r\n");

  // Started from a terminal (or with --settings) the system's are not read.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--desktop", "--settings", home + "/mine.dat"}}) {
    o.args = args;
    run = e2e::RunQez(kSettingsAndBack, o);
    EXPECT_EQ(run.First("settings write")->event, "settings write 0110") << args.size();
  }
}

}  // namespace
