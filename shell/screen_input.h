// What a tap, a click or a pad button means on the screens that read keys:
// the places they stand for (pure, from each screen's own layout), the frame
// that shows a pad's or the scanning's row, and the map a screen sets while it
// reads its keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pointer.h"

namespace screen_input {

// ---- where a point falls (pure) ----

// The main menu's row under (x, y): its key ('1'..'9', '0', 'H', ESC), or 0.
char MenuKeyAt(int x, int y);
// The voice choice's line under (x, y): '1' or '2', or 0.
char VoiceChoiceAt(int x, int y);
// The settings screen's row under (x, y): 1..3, kSettingsHints for the two
// hint lines at the bottom, kSettingsTitle for the panel's top around the
// title, or 0. The second page's hint lines stand where the first's do.
inline constexpr int kSettingsHints = -1;
inline constexpr int kSettingsTitle = -2;
int SettingsRowAt(int x, int y);
// The answer place under (x, y) as a click chooses it (1..4), or 0 outside
// the answer area.
int AnswerPlaceAt(int x, int y);

// ---- the hand the hints are worded for ----

// The screens' rows that tell how to answer and go on name the keys, unless
// the child plays otherwise: the switch while scanning, else (with the mouse
// flag 0, whose mouse rows stay as they are) the finger or the pad that gave
// the last input, asked each time the rows are drawn. The text of those
// four for the hand in use.
std::string_view Worded(std::string_view keys, std::string_view touch, std::string_view one_switch,
                        std::string_view pad);

// ---- rows a pad or the scanning goes over ----

// The menu rows, top to bottom, as text rows of the menu's grid.
struct MenuRow {
  int16_t text_row;
  char key;
};
inline constexpr MenuRow kPickableMenuRows[] = {
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'},
    {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'}, {20, 'H'},
};
inline constexpr int kPickableMenuRowCount = 10;

// A frame around a line of text at (x, y) of `chars` characters at size 2,
// in the gaps between the lines: drawn (on) or erased in the black of the
// screen. The colour and line style in force are kept.
void FrameLine(int x, int y, int chars, bool on);

// ---- the map of the screen reading keys ----

// Sets map for as long as it lives, then gives back the one before (a page
// opened from another's loop hands the pointer back to it).
class MapScope {
 public:
  explicit MapScope(const pointer::ScreenMap& map) : before_(pointer::CurrentScreenMap()) {
    pointer::SetScreenMap(map);
  }
  ~MapScope() { pointer::SetScreenMap(before_); }
  MapScope(const MapScope&) = delete;
  MapScope& operator=(const MapScope&) = delete;

 private:
  pointer::ScreenMap before_;
};

// A map for a screen where any press is Enter (the title, the help pages).
pointer::Keys AnyPressIsEnter(pointer::Button, int, int);

// The row a pad (or the scanning) points at among count rows, and the frame
// that shows it: nothing is drawn until Show is first called.
class RowPick {
 public:
  using Frame = void (*)(int index, bool on);
  RowPick(int count, Frame frame) : count_(count), frame_(frame) {}
  void Step(int by) { wanted_ = ((wanted_ + by) % count_ + count_) % count_; }
  void Set(int index) { wanted_ = index; }
  int Wanted() const { return wanted_; }
  // The frame moved to the wanted row.
  void Show();
  // The screen was drawn anew: no frame on it.
  void Forget() { shown_ = -1; }

 private:
  int count_;
  Frame frame_;
  int wanted_ = 0;
  int shown_ = -1;
};

}  // namespace screen_input
