// The answers of activity 8: sums written as "a+b" (AddMode 1) or totals
// (AddMode 2), the wrong ones drawn at random but never equal to the right one.
#pragma once

#include <cstdint>
#include <string>

enum : int16_t { AddSums = 1, AddTotals = 2 };

// The text of one answer place. The right sum counts the left-hand box first
// (CountTwo) and the right-hand box second (CountOne), as the boxes stand. A
// wrong answer takes its random numbers here, in the order of its steps.
std::string AddingAnswerText(int16_t add_mode, bool right, int16_t count_one, int16_t count_two);
