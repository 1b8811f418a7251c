#include "shell/screen_input.h"

#include "platform/graph.h"
#include "platform/keyboard.h"
#include "shell/scanning.h"
#include "shell/shell_state.h"

namespace screen_input {

namespace {
// The text grid of WriteAtCursor: a line of row r stands at y = 18r - 9, 16
// pixels high; its band is the row's 18 pixels.
int TextRowAt(int y) {
  return (y + 9) / 18;
}

// The hand the hints are worded for (Worded).
enum class HintHand { kKeys, kTouch, kSwitch, kPad };
HintHand HandForHints() {
  if (scanning::On()) return HintHand::kSwitch;
  if (Shell.MouseOn == 1) return HintHand::kKeys;
  switch (pointer::LastHand()) {
    case pointer::Hand::kTouch:
      return HintHand::kTouch;
    case pointer::Hand::kPad:
      return HintHand::kPad;
    default:
      return HintHand::kKeys;
  }
}
}  // namespace

char MenuKeyAt(int x, int y) {
  // The lines start at column 5 (x = 80) and run 25 characters.
  if (x < 80 || x >= 80 + 25 * 16 || y < 0) return 0;
  static constexpr char kKeys[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'H', KeyEsc};
  const int row = TextRowAt(y);
  return row >= 10 && row <= 21 ? kKeys[row - 10] : 0;
}

char VoiceChoiceAt(int x, int y) {
  // Two lines of 24 characters at size 2 from (80, 180) and (80, 240); each
  // takes the 60 pixels around it, so a small finger need not hit the text.
  if (x < 80 || x >= 80 + 24 * 16) return 0;
  if (y >= 160 && y < 220) return '1';
  if (y >= 220 && y < 280) return '2';
  return 0;
}

int SettingsRowAt(int x, int y) {
  // The blue panel; rows r at y = 60r + 100, 40 pixels a cell and 20 between.
  if (x < 40 || x > 599) return 0;
  // The title at y 60, 24 pixels high, with the panel's top above it.
  if (y >= 40 && y < 110) return kSettingsTitle;
  for (int row = 1; row <= 3; ++row)
    if (y >= 60 * row + 90 && y < 60 * row + 150) return row;
  // The two hint lines at y 400 and 420, 8 pixels high.
  if (y >= 392 && y < 436) return kSettingsHints;
  return 0;
}

int AnswerPlaceAt(int x, int y) {
  if (x >= 480 || y <= 160) return 0;
  const int place = (x + 90) / 120;
  return place == 0 ? 1 : place;
}

std::string_view Worded(std::string_view keys, std::string_view touch, std::string_view one_switch,
                        std::string_view pad) {
  switch (HandForHints()) {
    case HintHand::kTouch:
      return touch;
    case HintHand::kSwitch:
      return one_switch;
    case HintHand::kPad:
      return pad;
    default:
      return keys;
  }
}

void FrameLine(int x, int y, int chars, bool on) {
  const uint16_t colour = GetColor();
  LineSettingsType line;
  GetLineSettings(line);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(on ? LightCyan : Black);
  Rectangle(x - 4, y - 1, x + 16 * chars + 3, y + 16);
  SetColor(colour);
  SetLineStyle(line.linestyle, line.upattern, line.thickness);
}

pointer::Keys AnyPressIsEnter(pointer::Button, int, int) {
  return {KeyEnter};
}

void RowPick::Show() {
  if (shown_ == wanted_) return;
  if (shown_ >= 0) frame_(shown_, false);
  frame_(wanted_, true);
  shown_ = wanted_;
}

}  // namespace screen_input
