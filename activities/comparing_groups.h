// How activities 5 and 6 choose their pictures, and the part of activity 6's
// choice that activity 8 shares. Every routine draws its random numbers in the
// order of its steps, so a seed gives the same question every time.
#pragma once

#include <cstdint>

#include "activities/two_group_layout.h"

struct GroupQuestion {
  PictureGroups Groups;
  int16_t AnswerValues[5] = {};  // [1..4]: the pictures of the answer places
  int16_t RightAnswer = 1;
};

// Activity 5: group 2 is group 1 shuffled, but for one picture; the answers
// are group 1's pictures in group 2's order, and the right one is the picture
// group 2 lacks. Level 1 keeps group 1's order in group 2; level 3 puts the
// answers in an order of their own.
GroupQuestion ChooseMissingPicture(int16_t level);
// Activity 6: the groups share exactly one picture, which is the right answer.
// No wrong answer is in group 1 at level 2; level 1's are in neither group,
// level 3's each in one of them.
GroupQuestion ChooseSharedPicture(int16_t level);

// The steps of activity 6's choice that activity 8 uses as well.
// Four different pictures in group 1.
void ChooseFirstGroup(PictureGroups& groups);
// Four different pictures in group 2, none of them in group 1.
void ChooseSecondGroupApart(PictureGroups& groups);
// A random place of group 2 takes a random picture of group 1; gives the
// entry of group 1 it took (1..4).
int ShareOnePicture(PictureGroups& groups);
