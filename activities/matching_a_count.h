// How activity 7 chooses its counts, and how a count stands as a stack of
// pictures. The counts are drawn in the order of the question's steps.
#pragma once

#include <cstdint>

struct PlaceCountChoice {
  int16_t PlaceCounts[5] = {};  // [1..4]: pictures in each answer place, 1..9
  int16_t RightAnswer = 1;      // PlaceCounts[RightAnswer] is the box's count
};

// The box's count, 2..9 as the sum of 1..5 and 1..4 (the middle values more
// likely than the ends), and the place that matches it.
void ChooseBoxCount(PlaceCountChoice& choice);
// The three other places' counts, 1..9, drawn again together until no two
// places have the same count.
void ChooseOtherCounts(PlaceCountChoice& choice);

// A stack of `count` copies fills its first column up to `first_column_max`
// and puts the rest in a second column beside it.
struct StackColumns {
  int first = 0;
  int second = 0;
};
StackColumns SplitStack(int count, int first_column_max);
