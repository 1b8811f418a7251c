// Speaker tone, waits and random numbers.
//
// ToneOn/ToneOff may be called from the main flow and from a handler on the
// timer-tick vector (interrupt time). From the main flow they are stamped with
// the time of the call and take effect at that sample of the audio output, so a
// tone lasts exactly as long as the waits between ToneOn and ToneOff.
#pragma once

#include <cstdint>

// Square wave on the speaker through timer channel 2 at divisor
// 1193181 div hz; 18 Hz or less changes nothing. A new ToneOn while sounding
// only changes the pitch.
void ToneOn(uint32_t hz);
void ToneOff();

// Waits ms milliseconds (real time, or virtual time headless). The screen is
// presented and input taken in while waiting.
void WaitMs(uint32_t ms);

// Uniform 0..n-1; 0 for n = 0.
int RandomBelow(int n);
// Seeds the generator from the time of day (headless: from --seed and the
// virtual time of the call).
void ReseedRandom();

namespace timing {
// Milliseconds since the program started: virtual time headless, else real.
uint64_t NowMs();
// Seeds the generator directly (start-up and tests).
void SeedRandom(uint32_t seed);
}  // namespace timing
