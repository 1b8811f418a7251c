#include "platform/audio_wav.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "host/byte_ring.h"
#include "host/outputs.h"
#include "platform/audio.h"

namespace audio {
namespace {

struct WavState {
  std::FILE* file = nullptr;
  uint64_t samples = 0;  // rendered for it (the renderer's)
  // The samples rendered and not yet written: the main flow writes them, so
  // that the device's thread never waits on the file.
  byte_ring::Ring<1 << 18> handed;  // about 3 s
  std::mutex lock;                  // the file's: held while writing to it
} output;

void WriteWavHeader(std::FILE* f, uint64_t samples) {
  uint32_t data_bytes = static_cast<uint32_t>(std::min<uint64_t>(samples * 2, 0xFFFFFFF0u));
  auto u32 = [&](uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [&](uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + data_bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(1);
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(data_bytes);
}

// Under the lock, before anything else is written.
void WriteHandedSamples() {
  output.handed.Drain(
      [](const uint8_t* bytes, size_t size) { std::fwrite(bytes, 1, size, output.file); });
}

// Only if the main flow has not come by to write for a long while does the
// renderer write itself.
void HandOverSamples(const int16_t* samples, int count) {
  const size_t size = static_cast<size_t>(count) * sizeof(int16_t);
  if (output.handed.Push(samples, size)) return;
  std::lock_guard<std::mutex> guard(output.lock);
  WriteHandedSamples();
  std::fwrite(samples, 1, size, output.file);
}

}  // namespace

namespace wav {
bool Recording() {
  return output.file != nullptr;
}

void Take(const int16_t* samples, int count) {
  HandOverSamples(samples, count);
  output.samples += static_cast<uint64_t>(count);
}

void WriteHanded() {
  if (!output.file) return;
  std::lock_guard<std::mutex> guard(output.lock);
  WriteHandedSamples();
}
}  // namespace wav

bool OpenWavOutput(const char* path, int16_t* result) {
  int16_t why = 0;
  output.file = files::CreateOutputStream(path, why);
  if (result) *result = why;
  if (!output.file) return false;
  output.samples = 0;
  WriteWavHeader(output.file, 0);
  return true;
}

bool CloseWavOutput() {
  if (!output.file) return true;
  std::lock_guard<std::mutex> guard(output.lock);
  WriteHandedSamples();
  bool ok = std::fseek(output.file, 0, SEEK_SET) == 0;
  WriteWavHeader(output.file, output.samples);
  ok = std::fflush(output.file) == 0 && !std::ferror(output.file) && ok;
  ok = std::fclose(output.file) == 0 && ok;
  output.file = nullptr;
  return ok;
}

}  // namespace audio
