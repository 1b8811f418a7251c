// The screen activities 5, 6 and 8 share: two framed groups of up to four small
// pictures side by side, group 1 in the right-hand box and group 2 in the
// left-hand one, each with its label above, and the four answer places below.
#pragma once

#include <cstdint>

struct PictureGroups {
  int16_t FirstGroup[5] = {};   // [1..4], group 1: the right-hand box
  int16_t SecondGroup[5] = {};  // [1..4], group 2: the left-hand box
};

namespace two_groups {
// Every picture of the groups and answers is one of pictures 1..45.
inline constexpr int kPictureCount = 45;
// The text column of label 2 in activities 5 and 6; activity 8 moves it one
// column to the right, clear of its plus sign.
inline constexpr int16_t kLabelTwoColumn = 16;
}  // namespace two_groups

// Entries 1..count of group 1 at scale 7/24, then its frame and label 1.
void DrawFirstGroup(const PictureGroups& groups, int count);
// Entries 1..count of group 2, then its frame and label 2 at label_column.
void DrawSecondGroup(const PictureGroups& groups, int count, int16_t label_column);
// The whole screen of activities 5 and 6, in its drawing order.
void TwoGroupLayout(const PictureGroups& groups);
