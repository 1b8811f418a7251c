// The audio engine as the program's "interrupt time": tick rates, tone timing
// and the hand-over between the main flow and the audio thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/trace.h"
#include "platform/audio.h"
#include "platform/devices/pit.h"
#include "platform/machine.h"
#include "platform/timing.h"
#include "tests/wav_file.h"

namespace {

// A name of this process's own: the same test of another build may run at
// the same moment on a shared machine.
std::string TempPath(const char* name) {
  return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name;
}

std::atomic<int> ticks{0};
void CountTick() {
  ticks.fetch_add(1);
}

void ProgramChannel0(uint32_t divisor) {
  machine::PortOut(0x43, 0x36);
  machine::PortOut(0x40, static_cast<uint8_t>(divisor & 0xFF));
  machine::PortOut(0x40, static_cast<uint8_t>((divisor >> 8) & 0xFF));
}

class AudioEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Reset();
    audio::Reset();
    ticks = 0;
    // Start the test on a whole-second boundary of the virtual clock.
    uint64_t now = timing::NowMs();
    WaitMs(static_cast<uint32_t>(1000 - now % 1000));
    audio::Reset();
    start_ms_ = timing::NowMs();
  }
  uint64_t start_ms_ = 0;
};

TEST_F(AudioEngine, TickRateFollowsTheChannel0Divisor) {
  struct Case {
    uint32_t divisor;
    int ticks_per_second;
  } cases[] = {{65536, 18}, {65535, 18}, {32767, 36}, {11932, 100}};
  for (const Case& c : cases) {
    machine::SetIntVec(0x1C, nullptr);
    ProgramChannel0(c.divisor);
    WaitMs(1);
    ticks = 0;
    machine::SetIntVec(0x1C, CountTick);
    WaitMs(1000);
    machine::SetIntVec(0x1C, nullptr);
    EXPECT_NEAR(ticks.load(), c.ticks_per_second, 1) << c.divisor;
    EXPECT_EQ(pit::Channel0Divisor(), c.divisor == 65536 ? 65536u : c.divisor);
  }
}

TEST_F(AudioEngine, ToneLastsExactlyAsLongAsTheWaitAndHasItsPitch) {
  std::string path = TempPath("qez-tone.wav");
  ASSERT_TRUE(audio::OpenWavOutput(path.c_str()));
  WaitMs(20);
  ToneOn(1568);
  WaitMs(100);
  ToneOff();
  ToneOn(10);  // 18 Hz or less changes nothing
  WaitMs(30);
  audio::CloseWavOutput();
  std::vector<int16_t> s = ReadWavSamples(path);
  ASSERT_GE(s.size(), 6615u);
  int first = -1, last = -1, crossings = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 0) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
    }
    if (i > 0 && (s[i - 1] < 0) != (s[i] < 0) && s[i] != 0 && s[i - 1] != 0) ++crossings;
  }
  EXPECT_EQ(first, 882);               // 20 ms
  EXPECT_NEAR(last - first, 4410, 2);  // 100 ms
  EXPECT_NEAR(crossings, 2 * 1568 / 10, 3);
  std::remove(path.c_str());
}

// What the render thread saw of the flow's probes, in the order it applied
// them: which probe, at which sample. Touched only inside Render, read after
// the thread is joined.
struct Probes {
  static constexpr int kCapacity = 20000;
  uint32_t order[kCapacity];
  uint64_t sample[kCapacity];
  int applied = 0;
} probes;
void RecordProbe(uint32_t index, uint32_t) {
  if (probes.applied < Probes::kCapacity) {
    probes.order[probes.applied] = index;
    probes.sample[probes.applied] = audio::SamplePosition();
  }
  ++probes.applied;
}

// The real backend's arrangement: Render on its own thread, the main flow
// programming the speaker and the timer meanwhile. Every change handed over
// is applied once, in the order made, at a sample no earlier than the last
// one's, and the output position is the frames the device asked for.
TEST(AudioThreads, FlowAndCallbackShareOnlyWhatTheyMay) {
  constexpr int kBuffer = 512;
  constexpr int kProbes = 2000;
  machine::Reset();
  audio::Reset();
  audio::SetClock(audio::Clock::kRealTime, kBuffer);
  ticks = 0;
  probes.applied = 0;
  machine::SetIntVec(0x1C, CountTick);
  const uint64_t first = audio::SamplePosition();
  std::atomic<bool> stop{false};
  uint64_t rendered = 0;
  std::thread device([&] {
    int16_t buffer[kBuffer];
    while (!stop.load()) {
      audio::Render(buffer, kBuffer);
      rendered += kBuffer;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  for (uint32_t i = 0; i < kProbes; ++i) {
    ToneOn(200 + i % 50);
    if (i % 100 == 0) ProgramChannel0(i % 200 == 0 ? 1193 : 65535);
    audio::Schedule(RecordProbe, i, 0);
    ToneOff();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  stop = true;
  device.join();
  // The last changes are stamped up to a device buffer ahead: play them out.
  int16_t buffer[kBuffer];
  for (int i = 0; i < 8 && probes.applied < kProbes; ++i) {
    audio::Render(buffer, kBuffer);
    rendered += kBuffer;
  }
  machine::SetIntVec(0x1C, nullptr);
  audio::SetClock(audio::Clock::kVirtual, 0);
  EXPECT_GT(ticks.load(), 0);
  EXPECT_EQ(audio::SamplePosition() - first, rendered);
  ASSERT_EQ(probes.applied, kProbes);
  for (int i = 0; i < kProbes; ++i) {
    ASSERT_EQ(probes.order[i], static_cast<uint32_t>(i));
    if (i > 0) {
      ASSERT_GE(probes.sample[i], probes.sample[i - 1]) << i;
    }
  }
  EXPECT_LE(probes.sample[kProbes - 1], audio::SamplePosition());
}

// Real time that only the test moves: a sleep is its only way forward.
struct VirtualTime {
  static inline std::atomic<uint64_t> now_us{0};
  static inline std::atomic<uint64_t> slept_us{0};
  static inline void (*while_asleep)() = nullptr;
  static uint64_t Now() { return now_us.load(); }
  static void Sleep(uint32_t us) {
    if (while_asleep) while_asleep();
    now_us += us;
    slept_us += us;
  }
  static audio::TimeSource Begin() {
    now_us = 1000000;
    slept_us = 0;
    while_asleep = nullptr;
    return {Now, Sleep};
  }
};

// A device that stops asking for frames while the flow fills the queue: the
// flow waits 50 ms of its clock for room, then renders up to its change and
// applies it itself. No change is lost or reordered, the timer chip's lock is
// not held meanwhile (or the test hangs), and the device goes on where the
// flow left off.
TEST(AudioThreads, AStalledDeviceHoldsTheFlowABoundedTimeAndLosesNoChange) {
  constexpr int kBuffer = 256;
  constexpr int kQueued = 16384;  // as many as the queue holds
  machine::Reset();
  audio::Reset();
  audio::SetTimeSource(VirtualTime::Begin());
  audio::SetClock(audio::Clock::kRealTime, kBuffer);
  probes.applied = 0;
  std::vector<int16_t> out(kBuffer);
  const uint64_t first = audio::SamplePosition();
  audio::Render(out.data(), kBuffer);  // the device's last call before it stalls
  for (uint32_t i = 0; i < kQueued; ++i) audio::Schedule(RecordProbe, i, 0);
  EXPECT_EQ(probes.applied, 0);
  EXPECT_EQ(VirtualTime::slept_us.load(), 0u);
  // Its channel-2 divisor finds the queue full; the gate, 50 ms later, room.
  // Meanwhile the timer chip answers another thread, as a tick handler's.
  VirtualTime::while_asleep = [] { std::thread([] { machine::PortIn(0x61); }).join(); };
  ToneOn(1000);
  VirtualTime::while_asleep = nullptr;
  EXPECT_EQ(VirtualTime::slept_us.load(), 50000u);
  ASSERT_EQ(probes.applied, kQueued);
  for (int i = 0; i < kQueued; ++i) {
    ASSERT_EQ(probes.order[i], static_cast<uint32_t>(i));
    // Stamped one device buffer after the anchor, with no time gone by.
    ASSERT_EQ(probes.sample[i], first + kBuffer) << i;
  }
  EXPECT_EQ(machine::PortIn(0x61) & 3, 3);
  // The device comes back: the gate opens 50 ms (2205 samples) after the
  // moment the divisor was stamped.
  out.assign(16 * kBuffer, 0);
  for (int i = 0; i < 16; ++i) audio::Render(out.data() + i * kBuffer, kBuffer);
  ToneOff();
  audio::SetClock(audio::Clock::kVirtual, 0);
  audio::SetTimeSource(audio::SteadyTime());
  auto sounding = std::find_if(out.begin(), out.end(), [](int16_t v) { return v != 0; });
  EXPECT_EQ(sounding - out.begin(), 2205);
}

// A device whose callback was held up while the engine was idle: the time
// it missed is passed (or, recording, rendered) when it goes on, so the next
// tone is stamped one device buffer after the present moment, not after the
// last buffer played.
TEST(AudioThreads, AHeldDeviceCatchesUpWithTheClock) {
  constexpr int kBuffer = 256;
  std::string path = TempPath("qez-held.wav");
  for (bool recording : {false, true}) {
    machine::Reset();
    audio::Reset();
    audio::SetTimeSource(VirtualTime::Begin());
    if (recording) {
      ASSERT_TRUE(audio::OpenWavOutput(path.c_str()));
    }
    audio::SetClock(audio::Clock::kRealTime, kBuffer);
    std::vector<int16_t> out(kBuffer);
    uint64_t first = audio::SamplePosition();
    audio::Render(out.data(), kBuffer);
    ASSERT_TRUE(audio::Idle());
    VirtualTime::now_us += 200000;  // held 200 ms from that buffer on
    audio::CatchUp();
    const uint64_t caught_up = audio::SamplePosition() - first;
    EXPECT_EQ(caught_up, 8820u) << recording;
    ToneOn(1000);
    out.assign(16 * kBuffer, 0);
    for (int i = 0; i < 8; ++i) audio::Render(out.data() + i * kBuffer, kBuffer);
    ToneOff();
    for (int i = 8; i < 16; ++i) audio::Render(out.data() + i * kBuffer, kBuffer);
    audio::SetClock(audio::Clock::kVirtual, 0);
    audio::SetTimeSource(audio::SteadyTime());
    auto sounding = std::find_if(out.begin(), out.end(), [](int16_t v) { return v != 0; });
    EXPECT_EQ(sounding - out.begin(), kBuffer) << recording;
    if (recording) {
      ASSERT_TRUE(audio::CloseWavOutput());
      // The file holds the time held still as well, in silence.
      std::vector<int16_t> s = ReadWavSamples(path);
      EXPECT_EQ(s.size(), caught_up + out.size());
      EXPECT_TRUE(std::all_of(s.begin(), s.begin() + static_cast<long>(caught_up),
                              [](int16_t v) { return v == 0; }));
      std::remove(path.c_str());
    }
  }
}

std::atomic<int> traced_ticks{0};
void TraceTick() {
  trace::Event("tick %d", traced_ticks.fetch_add(1));
}

// Interrupt time hands its samples and trace lines to the main flow to write.
// A flow that does not come by for longer than that holds (10 s of sound and
// some 10000 lines here) loses nothing, and the order stays: the flow's own
// line stands after every line made before it and before every line after.
TEST(AudioThreads, WhatInterruptTimeHandsOverIsWrittenWholeAndInOrder) {
  const std::string wav_path = TempPath("qez-handed.wav");
  const std::string trace_path = TempPath("qez-handed.trace");
  machine::Reset();
  audio::Reset();
  ASSERT_TRUE(audio::OpenWavOutput(wav_path.c_str()));
  ASSERT_TRUE(trace::Open(trace_path));
  traced_ticks = 0;
  ProgramChannel0(1193);  // a tick a millisecond
  machine::SetIntVec(0x1C, TraceTick);
  ToneOn(440);
  std::vector<int16_t> rendered;
  int ticks_before_flow = -1;
  constexpr int kBuffer = 1024;
  for (int second = 0; second < 10; ++second) {
    if (second == 6) {
      ticks_before_flow = traced_ticks.load();
      trace::Event("flow");
    }
    for (int done = 0; done < audio::kSampleRate; done += kBuffer) {
      int16_t out[kBuffer];
      audio::Render(out, kBuffer);
      rendered.insert(rendered.end(), out, out + kBuffer);
    }
  }
  machine::SetIntVec(0x1C, nullptr);
  ToneOff();
  ASSERT_TRUE(audio::CloseWavOutput());
  ASSERT_TRUE(trace::Close());
  EXPECT_TRUE(ReadWavSamples(wav_path) == rendered);
  std::ifstream in(trace_path);
  std::string line;
  int next_tick = 0, flow_at = -1;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    uint64_t ms;
    std::string event;
    int n = -1;
    words >> ms >> event >> n;
    if (event == "flow") {
      flow_at = next_tick;
    } else if (event == "tick") {
      ASSERT_EQ(n, next_tick) << line;
      ++next_tick;
    }
  }
  EXPECT_EQ(next_tick, traced_ticks.load());
  EXPECT_GT(next_tick, 9900);
  EXPECT_EQ(flow_at, ticks_before_flow);
  std::remove(wav_path.c_str());
  std::remove(trace_path.c_str());
}

}  // namespace
