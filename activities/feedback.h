// The feedback of a judged answer: the faces with their tones and clips, and
// the reward animation. The end of every question of activities 1 to 8
// (activities/answer.h) and activity 9's own use them.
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
