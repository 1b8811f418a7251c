// Answer selection and feedback: the end of every question of activities 1 to
// 8 (AskAnswer), and the pieces of feedback activity 9 uses on its own.
#pragma once

#include <cstdint>

// When the sound flag is on, ToneOn(frequency); never silences the speaker.
void ToneIfEnabled(uint32_t frequency);
// The face in the lower-left corner, then the spoken praise or retry clip
// (unless voice is off).
void HappyFace();
void SadFace();
// One of four short animations in the middle third of the screen, which is
// given back pixel for pixel afterwards.
void RewardAnimation();
// The child chooses one of the four answer places (keys or mouse); the choice
// is judged once, the right place is marked, and NextKey is read.
// Before: the question is on the screen and RightAnswer is set.
void AskAnswer();
