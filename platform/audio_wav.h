// Inside the audio engine: the --audio-out file (audio::OpenWavOutput), which
// the engine's render feeds. For platform/audio.cpp alone.
#pragma once

#include <cstdint>

namespace audio::wav {
// Whether a file is being written (read by whoever renders and the main flow).
bool Recording();
// The renderer's: count samples just rendered, handed to the main flow to
// write (written at once when too many wait).
void Take(const int16_t* samples, int count);
// Main flow: writes what the renderer handed over.
void WriteHanded();
}  // namespace audio::wav
