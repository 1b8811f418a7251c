// The answers of activity 8: sums written as "a+b" (AddMode 1) or totals
// (AddMode 2), the wrong ones drawn at random but never equal to the right one.
#pragma once

#include <cstdint>
#include <string>

#include "activities/two_group_layout.h"

enum : int16_t { AddSums = 1, AddTotals = 2 };

// The text of one answer place. The right sum counts the left-hand box first
// (CountTwo) and the right-hand box second (CountOne), as the boxes stand. A
// wrong answer takes its random numbers here, in the order of its steps: a
// wrong sum's second number is never CountOne, a wrong total never the total
// (level 3: one to three from it).
std::string AddingAnswerText(int16_t add_mode, bool right, int16_t count_one, int16_t count_two,
                             int16_t level);

// A whole question after the reseed, in the order it draws: the pictures as
// activity 6 chooses them, CountOne and CountTwo, RightAnswer and the four
// answers from left to right.
struct AddingQuestion {
  PictureGroups Groups;
  int16_t CountOne = 1;  // group 1, the right-hand box: 1..4
  int16_t CountTwo = 1;  // group 2, the left-hand box
  int16_t RightAnswer = 1;
  std::string Answers[5];  // [1..4]
};
AddingQuestion MakeAddingQuestion(int16_t add_mode, int16_t level);
