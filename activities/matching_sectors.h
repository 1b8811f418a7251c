// The question of activities 2 and 3, apart from its drawing: four pie sectors,
// one of them the right one, and the colour of the sample.
#pragma once

#include <cstdint>

namespace sectors {

// Angles in degrees as PieSlice takes them; an end above 360 sweeps on past 0.
struct Sector {
  uint16_t start_deg = 0;
  uint16_t end_deg = 0;
};

struct SectorsQuestion {
  int16_t RightAnswer = 1;
  int16_t StartStep = 1;  // A: the right sector starts at 30*A degrees
  int16_t WidthStep = 1;  // B: and is 30*B degrees wide
  Sector Answers[5];      // [1..4]
  uint16_t SampleColour = 10;
};

// The widest right sector, in 30-degree steps: activity 2 shows the sector
// itself, activity 3 cuts it out of a disc and keeps the disc recognisable.
inline constexpr int16_t kSameWidthSteps = 8;
inline constexpr int16_t kGapWidthSteps = 7;

// Draws RightAnswer, A, B, the two steps of each wrong sector from left to
// right, then the sample colour, all from RandomBelow. At every level no end
// lies beyond 450 degrees and no sector is a whole disc.
SectorsQuestion MakeSectorsQuestion(int16_t width_steps, int16_t level);

}  // namespace sectors
