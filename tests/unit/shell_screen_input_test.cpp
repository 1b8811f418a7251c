// Where a tap falls on the screens that read keys, at the edges of their rows.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "shell/screen_input.h"

namespace {

TEST(ScreenInput, PointsFallOnTheRowsOfTheirScreens) {
  using namespace screen_input;
  struct Case {
    int x, y;
    char menu;
    char voice;
    int settings;
    int place;
  } cases[] = {
      {80, 171, '1', '1', 1, 1},    // the first pixel of menu row 10
      {479, 188, '1', 0, 1, 4},     // its last; right of the voice lines
      {200, 189, '2', '1', 1, 2},   // menu row 11 begins
      {200, 336, '0', 0, 0, 2},     // the menu's settings row
      {200, 374, KeyEsc, 0, 0, 2},  // its exit row
      {200, 387, 0, 0, 0, 2},       // below the menu
      {79, 200, 0, 0, 1, 1},        // left of the menu's and the voice lines
      {300, 219, '3', '1', 2, 3},   // the voice lines meet at 220
      {300, 220, '3', '2', 2, 3},
      {300, 410, 0, 0, kSettingsHints, 3},  // the settings hints
      {40, 40, 0, 0, kSettingsTitle, 0},    // the panel's top: the title
      {599, 109, 0, 0, kSettingsTitle, 0},
      {300, 110, 0, 0, 0, 0},    // under the title
      {20, 161, 0, 0, 0, 1},     // left of place 1 counts as place 1
      {300, 160, 0, '1', 1, 0},  // the answer area starts below y 160
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(MenuKeyAt(c.x, c.y), c.menu);
    EXPECT_EQ(VoiceChoiceAt(c.x, c.y), c.voice);
    EXPECT_EQ(SettingsRowAt(c.x, c.y), c.settings);
    EXPECT_EQ(AnswerPlaceAt(c.x, c.y), c.place);
  }
}

}  // namespace
