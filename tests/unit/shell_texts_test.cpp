// The texts as the screens draw them: lengths, the ASCII each line must begin
// with, and only characters the font can draw.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "data/texts.h"

namespace {

// Holds the screen texts to the layout they are drawn in. A table pairs each text with its exact
// length, the ASCII it starts with and any ASCII it must contain, and the tests walk that table.
// One checks every entry against those columns and the drawable characters, another picks out the
// numbered menu rows to check where their names end, and the last fixes the byte order of the
// letters.
struct Expected {
  const char* name;
  std::string_view text;
  size_t length;
  std::string_view begins;    // at the left end, in stored order
  std::string_view contains;  // somewhere in the line
};

const Expected kTexts[] = {
    {"TitleName", texts::TitleName, 9, "", ""},
    {"TitleVolume", texts::TitleVolume, 9, "   -1-   ", ""},
    {"TitleLetters", texts::TitleLetters, 5, "Q E Z", ""},
    {"TitleFor", texts::TitleFor, 22, "", ""},
    {"TitleAges", texts::TitleAges, 22, "", "3-6"},
    {"TitleInvite", texts::TitleInvite, 22, "", ""},
    {"TitlePressKey", texts::TitlePressKey, 22, "", ""},
    {"VoiceTitle", texts::VoiceTitle, 9, "", ""},
    {"VoiceWithCard", texts::VoiceWithCard, 24, "1 - ", ""},
    {"VoiceWithout", texts::VoiceWithout, 24, "2 - ", ""},
    {"MenuEdition", texts::MenuEdition, 10, "4.0 ", ""},
    {"MenuVolume", texts::MenuVolume, 10, "-1-  ", ""},
    {"MenuHeading", texts::MenuHeading, 16, "        ", ""},
    {"MenuBiggest", texts::MenuBiggest, 24, "<1> .........", ""},
    {"MenuSlices", texts::MenuSlices, 25, "<2> ........ ", ""},
    {"MenuCircle", texts::MenuCircle, 25, "<3> ........ ", ""},
    {"MenuDial", texts::MenuDial, 25, "<4> ............ ", ""},
    {"MenuMissingOne", texts::MenuMissingOne, 25, "<5> .. ", ""},
    {"MenuShared", texts::MenuShared, 25, "<6> ....... ", ""},
    {"MenuCount", texts::MenuCount, 25, "<7> ......... ", ""},
    {"MenuAdding", texts::MenuAdding, 25, "<8> ...... ", ""},
    {"MenuMissingAll", texts::MenuMissingAll, 25, "<9> ..... ", ""},
    {"MenuSettings", texts::MenuSettings, 25, "<0> ....... ", ""},
    {"MenuHelp", texts::MenuHelp, 25, "<H> ............. ", ""},
    {"MenuExit", texts::MenuExit, 25, "<ESC> ............ ", ""},
    {"MenuPrompt", texts::MenuPrompt, 12, "", ""},
    {"SettingsTitle", texts::SettingsTitle, 12, "", ""},
    {"SettingsHintRow", texts::SettingsHintRow, 32, "", ""},
    {"SettingsHintEsc", texts::SettingsHintEsc, 32, "", " Esc "},
    {"SettingsMouse", texts::SettingsMouse, 12, "", ""},
    {"SettingsVoice", texts::SettingsVoice, 12, "", ""},
    {"SettingsSound", texts::SettingsSound, 12, "", ""},
    {"SettingsYes", texts::SettingsYes, 2, "", ""},
    {"SettingsNo", texts::SettingsNo, 2, "", ""},
};

// Printable ASCII stops before 0x7F, and the 27 letters take 0x80 to 0x9A.
bool Drawable(unsigned char c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0x80 && c <= 0x9A);
}

TEST(ShellTexts, EachHasItsScreensLengthAndAsciiAndOnlyDrawableCharacters) {
  for (const Expected& e : kTexts) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.text.size(), e.length);
    // An empty prefix compares equal to an empty one, so entries without fixed ASCII pass here.
    EXPECT_EQ(e.text.substr(0, e.begins.size()), e.begins);
    if (!e.contains.empty()) {
      EXPECT_NE(e.text.find(e.contains), std::string_view::npos);
    }
    // Reading the bytes as unsigned matters: as signed char, a letter such as 0x80 would be
    // negative and fail the range check.
    for (unsigned char c : e.text) EXPECT_TRUE(Drawable(c)) << static_cast<int>(c);
  }
}

TEST(ShellTexts, MenuNamesEndAtTheTwentyFourthCharacter) {
  for (const Expected& e : kTexts) {
    // The '<' keeps the rows with a key and leaves out the menu's heading, edition, volume and
    // prompt. The emptiness test has to come before begins[0] is read.
    if (std::string_view(e.name).substr(0, 4) != "Menu" || e.begins.empty() || e.begins[0] != '<')
      continue;
    SCOPED_TRACE(e.name);
    ASSERT_GE(e.text.size(), 24u);
    // Index 23 is the 24th character. A 25-character row ends in one blank, so its name stops in
    // the same column as that of the 24-character row.
    EXPECT_NE(e.text[23], ' ');
    if (e.text.size() == 25) {
      EXPECT_EQ(e.text[24], ' ');
    }
    // The name itself is letters of the program's alphabet.
    EXPECT_GE(static_cast<unsigned char>(e.text[e.begins.size()]), 0x80);
  }
}

TEST(ShellTexts, LettersAreStoredInVisualOrder) {
  // Yes is kaf, final nun read right to left: stored final nun first.
  EXPECT_EQ(texts::SettingsYes, std::string_view("\x8F\x8B", 2));
  // No is lamed, alef.
  EXPECT_EQ(texts::SettingsNo, std::string_view("\x80\x8C", 2));
}

}  // namespace
