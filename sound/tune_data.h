// The program's built-in sound data, built from data/tune/ at build time.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kTitleTuneBytes = 359;
inline constexpr int kInstrumentCount = 43;
inline constexpr int kInstrumentRecordBytes = 16;

// A TuneData block: the title tune, melody and three accompanying voices.
extern const uint8_t TitleTune[kTitleTuneBytes];
// SBI instrument records, indexed from 0.
extern const uint8_t InstrumentTable[kInstrumentCount][kInstrumentRecordBytes];
