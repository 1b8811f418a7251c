// Activity 1's question, apart from its drawing: one picture at four sizes, the
// right one strictly the largest or strictly the smallest.
#pragma once

#include <cstdint>

namespace sizes {

// SizeMode: which extreme is the right answer.
enum : int16_t { kBiggest = 1, kSmallest = 2 };

struct SizesQuestion {
  int16_t PictureNumber = 0;
  int16_t RightAnswer = 1;
  int16_t AnswerValues[5] = {};  // [1..4]: size steps 1..7, drawn at (step + 3)/16
};

// Pictures that do not read well at the sizes of this activity.
bool ExcludedPicture(int16_t number);

// Draws the picture, the right place and the four size steps from RandomBelow,
// in that order (level 3 draws where its steps lie before them). Every level
// keeps the steps within 1..7, the sizes the answer places hold.
SizesQuestion MakeSizesQuestion(int16_t size_mode, int16_t level);

}  // namespace sizes
