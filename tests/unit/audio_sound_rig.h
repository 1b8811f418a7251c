// A test rig for the sound subsystem: the machine with the card attached, a
// virtual clock that renders the audio as it goes and types keys at given
// times, the trace and the rendered output captured, and a data directory of
// its own for clip files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/trace.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/devices/card.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/timing.h"
#include "sound/kit.h"
#include "sound/tune_player.h"
#include "sound/voice.h"
#include "tests/wav_file.h"

namespace rig {

struct TimedKeys {
  uint64_t at_ms;
  std::vector<int> codes;  // -scan - 1 for an extended key
};

struct Clock {
  uint64_t now = 0;
  std::vector<TimedKeys> keys;
  size_t next = 0;
};
inline Clock clock;

inline void TypeDueKeys() {
  while (clock.next < clock.keys.size() && clock.keys[clock.next].at_ms <= clock.now) {
    for (int c : clock.keys[clock.next].codes) {
      if (c < 0)
        keyboard::PushExtended(static_cast<uint8_t>(-c - 1));
      else
        keyboard::PushCode(static_cast<uint8_t>(c));
    }
    ++clock.next;
  }
}

inline void Advance(uint64_t ms) {
  for (uint64_t i = 0; i < ms; ++i) {
    ++clock.now;
    audio::RenderUntilMs(clock.now);
    TypeDueKeys();
  }
}

inline void Sleep(uint32_t ms) {
  Advance(ms);
}
inline void PollIdle() {
  Advance(1);
}
inline void BlockForInput() {
  if (clock.next >= clock.keys.size()) {
    ADD_FAILURE() << "waiting for a key that the test never types";
    keyboard::PushCode(27);
    return;
  }
  Advance(clock.keys[clock.next].at_ms > clock.now ? clock.keys[clock.next].at_ms - clock.now : 0);
}
inline uint64_t NowMs() {
  return clock.now;
}
inline void Shutdown() {}

// Creative Voice Files made by hand.
inline std::vector<uint8_t> VocHeader() {
  std::string sig = "Creative Voice File\x1A";
  std::vector<uint8_t> b(sig.begin(), sig.end());
  for (uint16_t v : {uint16_t{26}, uint16_t{0x010A}, uint16_t{0x1129}}) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  return b;
}
inline void VocBlock(std::vector<uint8_t>& b, uint8_t type, const std::vector<uint8_t>& info) {
  b.push_back(type);
  b.push_back(static_cast<uint8_t>(info.size()));
  b.push_back(static_cast<uint8_t>(info.size() >> 8));
  b.push_back(static_cast<uint8_t>(info.size() >> 16));
  b.insert(b.end(), info.begin(), info.end());
}
// A sound block of a 500 Hz square wave at 10 kHz (time constant 156).
inline std::vector<uint8_t> Tone(int samples, uint8_t pack = 0) {
  std::vector<uint8_t> info = {156, pack};
  for (int i = 0; i < samples; ++i) info.push_back((i / 10) % 2 ? 0x20 : 0xE0);
  return info;
}

class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_backend_ = backend::Current();
    clock = Clock{};
    clock.now = timing::NowMs() + 1000;
    backend::Install({Sleep, PollIdle, BlockForInput, NowMs, Shutdown});
    keyboard::Clear();
    machine::Reset();
    audio::Reset();
    card::Attach(0x220, 7);
    Voice.VoiceMode = VoiceCard;
    Voice.CardBasePort = 0x220;
    Voice.CardIrq = 7;
    Voice.CardReady = false;
    Voice.VoiceStatus.store(0);
    start_ms_ = clock.now;
    // A folder of this run's own: the same test of another build may run at
    // the same moment on a shared machine.
    dir_ = ::testing::TempDir() + "qez_sound_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_XXXXXX";
    ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
    files::SetDataDir(dir_);
    ASSERT_TRUE(trace::Open(dir_ + "/trace.txt"));
    ASSERT_TRUE(audio::OpenWavOutput((dir_ + "/out.wav").c_str()));
  }
  void TearDown() override {
    VoiceTerminate();
    StopCapture();
    card::Detach();
    keyboard::Clear();
    backend::Install(saved_backend_);
    machine::Reset();
    audio::Reset();
    std::filesystem::remove_all(dir_);
  }

  // Ends the capture: the trace lines (without their times) and the samples.
  void StopCapture() {
    if (stopped_) return;
    stopped_ = true;
    audio::CloseWavOutput();
    trace::Close();
    std::ifstream in(dir_ + "/trace.txt");
    for (std::string line; std::getline(in, line);) {
      size_t space = line.find(' ');
      trace_.push_back({std::stoull(line.substr(0, space)) - start_ms_, line.substr(space + 1)});
    }
    samples_ = ReadWavSamples(dir_ + "/out.wav");
  }

  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // The trace events starting with prefix, as "ms event" or just the event.
  std::vector<std::string> Events(const std::string& prefix, bool with_time = false) const {
    std::vector<std::string> out;
    for (const auto& [ms, event] : trace_)
      if (event.rfind(prefix, 0) == 0)
        out.push_back(with_time ? std::to_string(ms) + " " + event : event);
    return out;
  }
  long TimeOf(const std::string& event) const {
    for (const auto& [ms, e] : trace_)
      if (e == event) return static_cast<long>(ms);
    return -1;
  }

  // Root mean square of the output from ms to ms + length.
  double Rms(uint64_t ms, uint64_t length) const {
    size_t from = ms * 441 / 10, to = std::min(samples_.size(), (ms + length) * 441 / 10);
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(samples_[i]) * samples_[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
  }

  backend::Ops saved_backend_{};
  uint64_t start_ms_ = 0;
  std::string dir_;
  bool stopped_ = false;
  std::vector<std::pair<uint64_t, std::string>> trace_;
  std::vector<int16_t> samples_;
};

}  // namespace rig
