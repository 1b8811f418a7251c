// How activity 7 chooses its counts, and how a count stands as a stack of
// pictures. The counts are drawn in the order of the question's steps.
#pragma once

#include <cstdint>

struct PlaceCountChoice {
  int16_t PlaceCounts[5] = {};  // [1..4]: pictures in each answer place, 1..9
  int16_t RightAnswer = 1;      // PlaceCounts[RightAnswer] is the box's count
};

// The box's count and the place that matches it. Level 2: 2..9 as the sum of
// 1..5 and 1..4 (the middle values more likely than the ends); level 1: 1..5;
// level 3: 5..10.
void ChooseBoxCount(PlaceCountChoice& choice, int16_t level);
// The three other places' counts, drawn again together until no two places
// have the same count. Level 2: 1..9; level 1: 1..5; level 3: 1..10 and
// within three of the box's count.
void ChooseOtherCounts(PlaceCountChoice& choice, int16_t level);

// A whole question in the order it draws: the box's picture, its count, the
// other counts and the answers' picture. Every count fits the stacks of its
// level: up to 10 in an answer place (two columns of 5), 12 in the box.
struct CountQuestion {
  int16_t BoxPicture = 1;
  int16_t AnswerPicture = 1;
  PlaceCountChoice Choice;
};
CountQuestion MakeCountQuestion(int16_t level);

// A stack of `count` copies fills its first column up to `first_column_max`
// and puts the rest in a second column beside it.
struct StackColumns {
  int first = 0;
  int second = 0;
};
StackColumns SplitStack(int count, int first_column_max);
