// Activity 9, find the missing pictures: the grids, the target draw and the
// cursor's moves, kept apart from the screen so they can be tried on their own.
#pragma once

#include <cstdint>

namespace find_the_missing {

// Two rows of four places, numbered 1..8 from the top right, right to left.
inline constexpr int kGridCount = 8;
inline constexpr int kRowHeight = 200 / (kGridCount / 4);
// The lower grid repeats the upper one this far down.
inline constexpr int kLowerGridDy = 230;
// LowerPicture values besides picture numbers.
inline constexpr int16_t kHiddenTarget = 0;
inline constexpr int16_t kPlaceTried = 99;

struct Point {
  int x, y;
};

// The top left corner of a place of the upper grid.
Point GridCorner(int place);
// The centre of the cursor ring on a place showing `picture`: picture 2 puts
// it 30 pixels further right.
Point RingCentre(int place, int16_t picture);

// Hides three places of lower_picture[1..8] (sets them to kHiddenTarget),
// drawing with RandomBelow: a place drawn twice is drawn again from the
// second row.
void HideTargets(int16_t lower_picture[kGridCount + 1]);

// The cursor after a key (the scan code of an extended key, or a plain code);
// keys that are not arrows leave it where it is.
int MoveCursor(int cursor, uint8_t key);

}  // namespace find_the_missing
