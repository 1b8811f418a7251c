// The language packs through the whole program: each pack's screens against
// their golden shots, and the order in which a run picks its language.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// Plays key scripts through the whole program and checks what comes out: screens, stderr and the
// qez.conf left behind. The tests of language choice share one route: a script ends with a shot of
// the menu, and MenuLanguage names the pack whose golden menu has the same pixels. They therefore
// depend on the golden menus of en and he being up to date.
TEST(ShellLanguage, EachPacksScreensMatchTheirGoldenShots) {
  for (const e2e::PackGolden& g : e2e::PackGoldens()) {
    SCOPED_TRACE(g.code + " " + g.name);
    EXPECT_EQ(e2e::PackGoldenRunDiffers(g), 0)
        << "if the change is meant, run tools/regenerate_golden.sh";
  }
}

// SPACE ends the title and 2 answers the choice screen; the wait gives the menu time to be drawn
// before the shot.
const char kMenuScript[] = "key SPACE\nkey 2\nwait 1000\nshot menu.png\n";

// The menu a run shows, named by the golden shot it matches (the mascot
// left out).
std::string MenuLanguage(const e2e::Run& run) {
  const e2e::Screen shot = run.Shot("menu.png");
  const e2e::Area mascot = {480, 19, 620, 460};
  for (const char* pack : {"en", "he"}) {
    const e2e::Screen golden = e2e::LoadShot(e2e::PackGoldenPath(pack, "menu"));
    // A shot or golden that did not load matches nothing, so a failed run ends as "neither"
    // instead of passing for a language.
    bool same = shot.ok && golden.ok;
    for (int y = 0; same && y < 480; ++y)
      for (int x = 0; same && x < 640; ++x)
        same = mascot.Holds(x, y) || shot.At(x, y) == golden.At(x, y);
    if (same) return pack;
  }
  return "neither";
}

// The three runs share one folder and take away one source at a time: qez.conf says en, then
// --lang he overrules it, then with both gone the default he remains.
TEST(ShellLanguage, TheOptionWinsOverQezConfWhichWinsOverTheDefault) {
  const std::string dir = e2e::MakeTempDir();
  e2e::WriteFile(dir + "/qez.conf", "language = en\n");
  e2e::Options named;
  named.dir = dir;
  named.args = {"--settings", dir + "/set.dat"};
  EXPECT_EQ(MenuLanguage(e2e::RunQez(kMenuScript, named)), "en");
  named.args.insert(named.args.end(), {"--lang", "he"});
  EXPECT_EQ(MenuLanguage(e2e::RunQez(kMenuScript, named)), "he");
  std::filesystem::remove(dir + "/qez.conf");
  // Keeps "--settings" and its path, dropping "--lang" and "he".
  named.args.resize(2);
  EXPECT_EQ(MenuLanguage(e2e::RunQez(kMenuScript, named)), "he");
}

TEST(ShellLanguage, AHeadlessRunReadsTheLocaleOnlyWhenAskedAndDoesNotKeepIt) {
  const struct {
    const char* lang;
    const char* menu;  // with --lang auto
    bool told;         // a line on stderr: no pack for the locale's language
  } cases[] = {
      {"en_US.UTF-8", "en", false},
      {"sv_SE.UTF-8", "en", true},
      {"C.UTF-8", "he", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    e2e::Options plain, automatic;
    automatic.args = {"--lang", "auto"};
    // Set before both runs, so the run without --lang shows that the locale alone changes nothing.
    const e2e::LocaleForRuns locale(c.lang);
    const e2e::Run from_locale = e2e::RunQez(kMenuScript, automatic);
    const e2e::Run without = e2e::RunQez(kMenuScript, plain);
    EXPECT_EQ(MenuLanguage(from_locale), c.menu);
    // Compared with told, so the line must also be absent for en_US and for C.UTF-8.
    EXPECT_EQ(from_locale.err.find("qez: no language pack for the locale's 'sv', so en for now; "
                                   "the packs are he, ") != std::string::npos,
              c.told)
        << from_locale.err;
    EXPECT_EQ(MenuLanguage(without), "he");
    EXPECT_EQ(without.err, "");
    EXPECT_TRUE(e2e::ReadFile(from_locale.Path("qez.conf")).empty());
  }
}

TEST(ShellLanguage, TheSecondSettingsPageChangesTheLanguageAtOnceAndKeepsIt) {
  // The packs in order: the default one, then the others by code.
  const std::vector<std::string> codes = e2e::PackCodes();
  std::string to_english;
  // One ENTER for each pack before en: with en third in the list, two are sent.
  for (size_t p = 1; p < codes.size() && codes[p - 1] != "en"; ++p)
    to_english += "key ENTER\nwait 50\n";
  e2e::Options options;
  options.dir = e2e::MakeTempDir();
  options.args = {"--settings", options.dir + "/set.dat"};
  // Two ESCs lead back to the menu, where a further one would end the program before the shot.
  const e2e::Run run = e2e::RunQez(
      "key SPACE\nkey 2\nwait 1000\nkey 0\nwait 100\nhold TAB 3200\nwait 100\n"
      "key DOWN DOWN DOWN DOWN DOWN\nwait 50\n" +
          to_english + "key ESC\nwait 200\nkey ESC\nwait 1000\nshot menu.png\n",
      options);
  EXPECT_EQ(MenuLanguage(run), "en");
  EXPECT_NE(e2e::ReadFile(run.Path("qez.conf")).find("language = en\n"), std::string::npos);
}

TEST(ShellLanguage, AnUnknownCodeNamesThePacksAndTheProgramGoesOnInHebrew) {
  e2e::Options options;
  options.args = {"--lang", "xx"};
  const e2e::Run run = e2e::RunQez(kMenuScript, options);
  EXPECT_EQ(run.exit_code, 0);
  std::string packs;
  // Joins the codes in PackCodes order, which the message must follow.
  for (const std::string& code : e2e::PackCodes()) packs += (packs.empty() ? "" : ", ") + code;
  EXPECT_NE(run.err.find("qez: no language pack 'xx'; the packs are " + packs), std::string::npos)
      << run.err;
  EXPECT_EQ(MenuLanguage(run), "he");
}

}  // namespace
