// The children who play on this computer. A child is one of the program's
// pictures, which a child knows without reading; a parent sets up to
// kMaxChildren of them (Choices.Children, `children = 12 31 7` in qez.conf,
// or the picker of the second settings page). With two or more, a screen
// after the voice choice asks who is playing, and ESC on the main menu comes
// back to it; with one or none the program runs as it always has. Every
// answer is recorded with the child playing and the level asked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/progress.h"
#include "shell/settings_more.h"

struct ChildrenRecord {
  // The child playing now: a picture number, progress::kNoChild with none set.
  int Playing = progress::kNoChild;
};
extern ChildrenRecord Children;

namespace children {

inline constexpr size_t kMaxChildren = 6;

// ---- the list a parent writes (pure) ----

// A word of a `children =` value that was not taken, and why.
struct Dropped {
  std::string word;
  const char* why;  // "not a picture", "repeated", "beyond six"
};
// The children of a value: picture numbers (1..48) apart by blanks, in the
// order shown; the first kMaxChildren kept, a repeated or out-of-range number
// (or a word that is no number) dropped and told in dropped.
std::vector<int> FromText(std::string_view text, std::vector<Dropped>& dropped);
std::string ToText(const std::vector<int>& children);

// ---- where a point falls (pure) ----

// The who-is-playing screen: the index of the child (0..count-1) whose place
// holds (x, y), or -1. The first child stands where the pack's lines begin
// (the left, or the right in a right-to-left pack).
int WhoPlaceAt(int x, int y, size_t count, bool right_to_left);
// The picker's grid of the pictures, 8 a row: the picture (1..48) under
// (x, y), or 0; and the top left corner of a picture's cell (kCellWidth x
// kCellHeight).
inline constexpr int kCellWidth = 70, kCellHeight = 49;
int PickerPictureAt(int x, int y, bool right_to_left);
void PickerCell(int picture, bool right_to_left, int& left, int& top);
// Draws a picture at its scale to fit a square of size_px at (left, top).
void DrawChildPicture(int picture, int left, int top, int size_px);

}  // namespace children

// With children set, whether the one playing is known: none or one set (then
// it is that one), or several and one of them chosen.
bool PlayingChildKnown();
// Asks who is playing when several children are set (the screen), else
// settles it; false when ESC was chosen there (the program is to end).
bool ChoosePlayingChild();
// The screen itself, with two or more children set.
bool WhoIsPlayingScreen();
// Before anything is drawn: the headless run's --child, refused (a message,
// false) when no children are set or it is not among them.
bool TakeChildOption();

// Records one judged answer (or a find, or a game) of the activity on
// screen, for the child playing at the level asked.
void RecordPlay(progress::Kind kind, bool right, uint32_t took_ms);

// The second settings page's row that opens the picker.
settings_more::Row ChildrenRow();
