// A parent's recording turned into a clip the sound card plays: any format
// libsndfile reads (WAV, FLAC, Ogg, MP3, ...), any rate and channel count, made
// mono and resampled to the shipped clips' rate as it is read, trimmed of the
// silence at both ends, levelled, as 8-bit unsigned samples in a Creative
// Voice File.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace clip {

// The shipped clips' time constant: 1000000 / (256 - 165), about 10989 Hz.
inline constexpr uint8_t kTimeConstant = 165;
inline constexpr double kClipRateHz = 1000000.0 / (256 - kTimeConstant);
// Longer recordings are refused: from the header where the format gives the
// length, else once the decoding has gone past it.
inline constexpr double kMaxSeconds = 600;

// What a conversion held and read, for tests of its bounds.
struct ConvertCounts {
  int64_t frames_read = 0;   // of the recording, decoded
  size_t clip_samples = 0;   // the most samples of the clip held at once
  size_t block_samples = 0;  // held besides them, whatever the recording's length
};

// Converts the recording held in `recording` (the file's bytes). False with a
// one-line reason in error when it cannot be read or holds no sound.
bool ConvertRecording(const uint8_t* recording, size_t size, std::vector<uint8_t>& voc,
                      std::string& error, ConvertCounts* counts = nullptr);
// The same, read through fd (a regular file, from where it stands): memory
// bounded by the clip, not by the recording.
bool ConvertRecordingFrom(int fd, std::vector<uint8_t>& voc, std::string& error,
                          ConvertCounts* counts = nullptr);

// The Creative Voice File of 8-bit unsigned mono samples at kTimeConstant.
std::vector<uint8_t> MakeVoc(const std::vector<uint8_t>& samples);

}  // namespace clip
