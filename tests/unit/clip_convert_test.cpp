// The clip tool's converter on recordings made here: what it holds is
// bounded by the clip, and an over-long recording is refused from its header.
#include "tools/clip/clip_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Put(std::vector<uint8_t>& out, uint32_t n, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
}

// An 8-bit mono WAV of a 440 Hz tone at rate_hz.
std::vector<uint8_t> ToneWav(uint32_t rate_hz, uint32_t frames) {
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
  Put(wav, 36 + frames, 4);
  for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<uint8_t>(c));
  Put(wav, 16, 4);
  Put(wav, 1, 2);  // PCM
  Put(wav, 1, 2);  // mono
  Put(wav, rate_hz, 4);
  Put(wav, rate_hz, 4);  // bytes a second
  Put(wav, 1, 2);
  Put(wav, 8, 2);
  for (char c : std::string("data")) wav.push_back(static_cast<uint8_t>(c));
  Put(wav, frames, 4);
  for (uint32_t i = 0; i < frames; ++i)
    wav.push_back(static_cast<uint8_t>(128 + 100 * std::sin(2 * M_PI * 440.0 * i / rate_hz)));
  return wav;
}

TEST(ClipConvert, WhatIsHeldGrowsWithTheClipNotTheRecording) {
  // Thirty seconds at 192 kHz: 5.76 million frames in, about 330 000 out.
  constexpr uint32_t kRate = 192000, kFrames = 30 * kRate;
  const std::vector<uint8_t> wav = ToneWav(kRate, kFrames);
  std::vector<uint8_t> voc;
  std::string error;
  clip::ConvertCounts counts;
  ASSERT_TRUE(clip::ConvertRecording(wav.data(), wav.size(), voc, error, &counts)) << error;
  EXPECT_EQ(counts.frames_read, int64_t{kFrames});
  const double clip_samples = 30 * clip::kClipRateHz;
  EXPECT_NEAR(static_cast<double>(voc.size()), clip_samples, clip_samples * 0.01);
  // At most twice the clip (a vector's growth) and a few blocks besides.
  EXPECT_LE(counts.clip_samples, static_cast<size_t>(2 * clip_samples));
  EXPECT_LE(counts.block_samples, size_t{16384});
}

TEST(ClipConvert, ARecordingLongerThanTenMinutesIsRefusedFromItsHeader) {
  // At the lowest rate taken, ten minutes and a second: nothing is decoded.
  constexpr uint32_t kRate = 1000;
  const std::vector<uint8_t> wav =
      ToneWav(kRate, static_cast<uint32_t>(clip::kMaxSeconds + 1) * kRate);
  std::vector<uint8_t> voc;
  std::string error;
  clip::ConvertCounts counts;
  EXPECT_FALSE(clip::ConvertRecording(wav.data(), wav.size(), voc, error, &counts));
  EXPECT_EQ(error, "longer than ten minutes: too long for a clip");
  EXPECT_EQ(counts.frames_read, 0);
  EXPECT_TRUE(voc.empty());
  // Ten minutes exactly is a clip.
  const std::vector<uint8_t> ten = ToneWav(kRate, static_cast<uint32_t>(clip::kMaxSeconds) * kRate);
  EXPECT_TRUE(clip::ConvertRecording(ten.data(), ten.size(), voc, error, &counts)) << error;
}

}  // namespace
