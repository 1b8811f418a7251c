// Which language a run takes, and what it puts in use.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/texts.h"
#include "host/folders.h"
#include "host/options.h"
#include "pictures/picture_store.h"
#include "platform/backend.h"
#include "shell/choices.h"
#include "shell/language.h"
#include "sound/voice.h"

namespace {

TEST(ShellLanguage, TheLocaleChoosesOnlyWhenAskedOrOnADesktopsFirstRun) {
  struct Case {
    const char* chosen;
    bool first_run, headless, reads;
  } cases[] = {
      {"", true, false, true},       // a first run on a desktop
      {"", false, false, false},     // a family that plays already keeps its language
      {"", true, true, false},       // headless runs do not depend on the machine
      {"auto", false, true, true},   // asked for, even headless
      {"en", true, false, false},    // an option or qez.conf wins
      {"auto", false, false, true},  //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + (c.first_run ? " first" : "") +
                 (c.headless ? " headless" : ""));
    EXPECT_EQ(language::ReadsLocale(c.chosen, c.first_run, c.headless), c.reads);
  }
}

TEST(ShellLanguage, TheLocaleGivesItsLanguagePartInTheOrderLibcReadsIt) {
  EXPECT_EQ(language::LocaleCode("ru_RU.UTF-8", "en_GB", "he_IL"), "ru");
  EXPECT_EQ(language::LocaleCode("", "en_GB.UTF-8", "he_IL"), "en");
  EXPECT_EQ(language::LocaleCode(nullptr, nullptr, "AR_EG"), "ar");
  EXPECT_EQ(language::LocaleCode(nullptr, nullptr, "C.UTF-8"), "");
  EXPECT_EQ(language::LocaleCode(nullptr, "POSIX", nullptr), "");
  EXPECT_EQ(language::LocaleCode(nullptr, nullptr, nullptr), "");
}

// A desktop's first run in a folder of its own with the locale set by LANG
// alone (unset for nullptr): the pack it takes, what qez.conf holds after,
// and what it said.
struct FirstRun {
  std::string pack, conf, said;
};
FirstRun FirstRunIn(const char* lang) {
  std::string t = ::testing::TempDir() + "qez-first-run-XXXXXX";
  const std::string dir = ::mkdtemp(t.data());
  folders::SetSettingsFile(dir + "/set.dat");
  SetCurrentOptions(Options{});
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
  if (lang != nullptr) ::setenv("LANG", lang, 1);
  ReadChoices();
  ::testing::internal::CaptureStderr();
  ChooseLanguage(true);
  FirstRun run;
  run.said = ::testing::internal::GetCapturedStderr();
  run.pack = Language.Pack->code;
  std::ifstream in(dir + "/qez.conf", std::ios::binary);
  std::stringstream conf;
  conf << in.rdbuf();
  run.conf = conf.str();
  folders::SetSettingsFile("set.dat");
  std::filesystem::remove_all(dir);
  UseLanguage("he");
  return run;
}

TEST(ShellLanguage, AFirstRunTakesTheLocalesPackEnglishForAnotherLanguageHebrewForNone) {
  const char* saved[3];
  std::string kept[3];
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(names[i]);
    if (saved[i] != nullptr) kept[i] = saved[i];
  }
  const struct {
    const char* lang;
    const char* pack;
    const char* language_kept;  // qez.conf's language line after
  } cases[] = {
      {"he_IL.UTF-8", "he", "he"}, {"en_US.UTF-8", "en", "en"},   {"ru_RU.UTF-8", "ru", "ru"},
      {"ar_EG.UTF-8", "ar", "ar"}, {"sv_SE.UTF-8", "en", "auto"}, {"ja_JP.UTF-8", "en", "auto"},
      {"C.UTF-8", "he", "he"},     {"POSIX", "he", "he"},         {nullptr, "he", "he"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "unset");
    const FirstRun run = FirstRunIn(c.lang);
    EXPECT_EQ(run.pack, c.pack);
    EXPECT_NE(run.conf.find(std::string("language = ") + c.language_kept + "\n"), std::string::npos)
        << run.conf;
    if (std::string(c.language_kept) == "auto") {
      EXPECT_NE(run.said.find("no language pack for the locale's '" + std::string(c.lang, 2) +
                              "', so en for now; the packs are he, "),
                std::string::npos)
          << run.said;
    } else {
      EXPECT_EQ(run.said, "");
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i] != nullptr) {
      ::setenv(names[i], kept[i].c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

TEST(ShellLanguage, APackPutsItsTextsAndClipsInUseAndAnUnknownCodeChangesNothing) {
  ASSERT_EQ(texts::Packs[0].code, "he");
  ASSERT_TRUE(UseLanguage("en"));
  EXPECT_EQ(texts::TitleLetters, "Q E Z");
  EXPECT_EQ(texts::DialBoxLabel, "Time");
  EXPECT_EQ(Voice.ClipFolder, "lang/en/");
  EXPECT_EQ(Pictures.PackFolder, "lang/en/");  // its pictures with words
  EXPECT_FALSE(UseLanguage("xx"));
  EXPECT_EQ(texts::DialBoxLabel, "Time");
  ASSERT_TRUE(UseLanguage("he"));
  EXPECT_EQ(Voice.ClipFolder, "");
  EXPECT_EQ(Pictures.PackFolder, "");
  EXPECT_EQ(texts::SettingsNo, std::string_view("\x80\x8C", 2));
}

// The page's backend as it is offline: only the packs it keeps can be had.
struct KeptPacks {
  static inline std::string kept;  // codes, each followed by a space
  static inline std::string asked;
  static bool Fetch(std::string_view code) {
    asked += std::string(code) + " ";
    return kept.find(std::string(code) + " ") != std::string::npos;
  }
  explicit KeptPacks(const char* codes) {
    kept = codes;
    asked.clear();
    backend::SetPackFetcher(Fetch);
  }
  ~KeptPacks() {
    backend::SetPackFetcher(nullptr);
    UseLanguage("he");
  }
};

TEST(ShellLanguage, AStepOfTheLanguageRowPassesOverThePacksThatCannotBeHad) {
  const struct {
    int count, now, wanted;
    const char* usable;  // a '1' for each pack that can be had
    int lands;
  } cases[] = {
      {4, 0, 1, "1111", 1},  // every pack kept
      {4, 0, 1, "1011", 2},  // onwards past one
      {4, 0, 3, "1010", 2},  // backwards past one
      {4, 3, 0, "0111", 1},  // onwards, round the end
      {4, 0, 1, "1000", 0},  // none other: the row stays
      {2, 0, 1, "10", 0},    //
      {1, 0, 0, "1", 0},     // one pack only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.now) + " to " + std::to_string(c.wanted) + " of " + c.usable);
    EXPECT_EQ(
        language::PackToStepTo(c.count, c.now, c.wanted, [&](int i) { return c.usable[i] == '1'; }),
        c.lands);
  }
}

TEST(ShellLanguage, APackWhoseFilesCannotBeHadIsNotPutInUse) {
  ASSERT_GE(texts::Packs.size(), 3u);
  const std::string second(texts::Packs[1].code), third(texts::Packs[2].code);
  KeptPacks offline(("he " + third + " ").c_str());
  // The language row steps past the pack that is not kept, and the choice
  // follows the pack in use.
  ASSERT_TRUE(UseLanguage("he"));
  settings_more::Row row = LanguageRow();
  Choices.Language = "he";
  row.choose(1);
  EXPECT_EQ(Language.Pack->code, third);
  EXPECT_EQ(Choices.Language, third);
  EXPECT_EQ(offline.asked, "he " + second + " " + third + " ");
  // At start-up such a pack leaves the default one in use, and says so.
  SetCurrentOptions(Options{});
  Choices.Language = second;
  ::testing::internal::CaptureStderr();
  ChooseLanguage(false);
  EXPECT_EQ(Language.Pack->code, "he");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("the language pack '" + second +
                                                          "' cannot be had now, so he for now"),
            std::string::npos);
  EXPECT_EQ(Voice.ClipFolder, "");
}

}  // namespace
