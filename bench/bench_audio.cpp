// The audio callback's cost with everything sounding at once: the title tune
// on four FM voices (ticks included), a clip through the card's DSP and a
// tone on the speaker. "core_share" is the processor time one second of
// audio takes, as a share of one core (1.0 = all of it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/devices/card.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/timing.h"
#include "sound/kit.h"
#include "sound/tune_data.h"
#include "sound/tune_player.h"
#include "sound/voice.h"

namespace {

constexpr int kFrames = 512;  // one device buffer, as the window asks for

// A clip that loops for ever: 8-bit samples at 11 kHz.
std::string WriteEndlessClip() {
  std::string path = "/tmp/qez_bench_clip.voc";
  std::vector<uint8_t> b;
  std::string sig = "Creative Voice File\x1A";
  b.insert(b.end(), sig.begin(), sig.end());
  for (uint16_t v : {uint16_t{26}, uint16_t{0x010A}, uint16_t{0x1129}}) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  auto block = [&](uint8_t type, const std::vector<uint8_t>& info) {
    b.push_back(type);
    for (int i = 0; i < 3; ++i) b.push_back(static_cast<uint8_t>(info.size() >> (8 * i)));
    b.insert(b.end(), info.begin(), info.end());
  };
  block(6, {0xFF, 0xFF});
  std::vector<uint8_t> sound = {165, 0};
  for (int i = 0; i < 11000; ++i) sound.push_back(static_cast<uint8_t>(128 + (i * 7) % 64));
  block(1, sound);
  block(7, {});
  b.push_back(0);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
  return path;
}

void BM_AudioCallbackEverythingSounding(benchmark::State& state) {
  machine::Reset();
  audio::Reset();
  card::Attach(0x220, 7);
  Voice.CardBasePort = 0x220;
  DetectSoundCard();
  // The tune's probe resets the DSP: the clip starts after it.
  TuneStart();
  LoadTune(TitleTune, sizeof TitleTune);
  uint16_t handle = 0, error = 0;
  DosOpen(WriteEndlessClip(), 0, handle, error);
  CardSpeaker(1);
  VoiceOutputFile(handle);
  ToneOn(440);
  int16_t buffer[kFrames];
  for (auto _ : state) {
    audio::Render(buffer, kFrames);
    VoiceFeed();
    benchmark::DoNotOptimize(buffer);
  }
  bool all_sounding = Voice.VoiceStatus.load() != 0 && TunePlayer.Playing.load();
  StopTune();
  TuneShutdown();
  VoiceStop();
  DosClose(handle);
  VoiceTerminate();
  ToneOff();
  card::Detach();
  if (!all_sounding) state.SkipWithError("the clip or the tune stopped during the run");
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / audio::kSampleRate,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AudioCallbackEverythingSounding)->Unit(benchmark::kMicrosecond);

}  // namespace
