// A parent's recording turned into a clip the sound card plays: any format
// libsndfile reads (WAV, FLAC, Ogg, MP3, ...), any rate and channel count, made
// mono, trimmed of the silence at both ends, levelled and resampled to the
// shipped clips' rate, as 8-bit unsigned samples in a Creative Voice File.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace clip {

// The shipped clips' time constant: 1000000 / (256 - 165), about 10989 Hz.
inline constexpr uint8_t kTimeConstant = 165;
inline constexpr double kClipRateHz = 1000000.0 / (256 - kTimeConstant);
// Longer recordings are refused rather than held whole in memory.
inline constexpr double kMaxSeconds = 600;

// Converts the recording held in `recording` (the file's bytes). False with a
// one-line reason in error when it cannot be read or holds no sound.
bool ConvertRecording(const uint8_t* recording, size_t size, std::vector<uint8_t>& voc,
                      std::string& error);

// The Creative Voice File of 8-bit unsigned mono samples at kTimeConstant.
std::vector<uint8_t> MakeVoc(const std::vector<uint8_t>& samples);

}  // namespace clip
