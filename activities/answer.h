// Answer selection and judging: the end of every question of activities 1 to
// 8 (AskAnswer). The faces and the reward animation are activities/feedback.h.
#pragma once

#include <cstdint>

// The child chooses one of the four answer places (keys or mouse); the choice
// is judged once, the right place is marked, and NextKey is read.
// Before: the question is on the screen and RightAnswer is set.
void AskAnswer();
