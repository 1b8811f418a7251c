// Activity 4's question, apart from its drawing: four different hours, and the
// hand that shows each of them on the dial.
#pragma once

#include <cstdint>

namespace dial {

// The hand as PieSlice takes it: the larger angle first, so that the graphics
// layer draws the narrow wedge between the two.
struct Hand {
  uint16_t start_deg = 0;
  uint16_t end_deg = 0;
  int16_t radius = 0;
};

// Hour 1..12.
Hand HandFor(int16_t hour);

struct DialQuestion {
  int16_t RightAnswer = 1;
  int16_t AnswerValues[5] = {};  // [1..4]: hours 1..12, all different
};

// Draws RightAnswer, then the four hours from left to right (each drawn again
// while it repeats an earlier one), all from RandomBelow; level 3 draws the
// first of its four neighbouring hours before them.
DialQuestion MakeDialQuestion(int16_t level);

}  // namespace dial
