// Which language a run takes, and what it puts in use.
#include <gtest/gtest.h>

#include <string>

#include "data/texts.h"
#include "pictures/picture_store.h"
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

}  // namespace
