#include "platform/devices/pit.h"

#include <mutex>

#include "host/trace.h"
#include "platform/audio.h"
#include "platform/machine.h"

namespace pit {
namespace {

constexpr int32_t kSpeakerAmplitude = 6000;

// What the program has written, as the ports read back (main flow and
// interrupt time).
struct PortRegisters {
  uint8_t port61 = 0;
  // Channel 0 and 2 counters: the access mode's byte order (low then high).
  bool ch0_expect_high = false;
  uint8_t ch0_low = 0;
  bool ch2_expect_high = false;
  uint8_t ch2_low = 0;
  uint32_t ch0_divisor = 65536;
  uint32_t ch2_divisor = 65536;
} ports;
// The flow and interrupt time both program the chip; one short lock keeps the
// register pairs whole. Nothing that can wait is done under it: scheduling
// may wait for the audio thread, whose tick handler may come here.
std::mutex ports_lock;

// What the audio output is running with (audio side only).
struct OutputState {
  uint32_t ch0_divisor = 65536;
  uint64_t ch0_phase = 0;  // in units of 1/44100 input cycles
  uint32_t ch2_divisor = 65536;
  bool speaker_on = false;
  uint64_t ch2_phase = 0;  // position within the square wave, same units
} output;

void ApplyChannel0(uint32_t divisor, uint32_t) {
  output.ch0_divisor = divisor;
  output.ch0_phase = 0;
}

void ApplyChannel2(uint32_t divisor, uint32_t) {
  output.ch2_divisor = divisor;
}

void ApplySpeaker(uint32_t port61, uint32_t) {
  bool on = (port61 & 3) == 3;
  if (on && !output.speaker_on) output.ch2_phase = 0;
  output.speaker_on = on;
}

uint32_t DivisorOf(uint8_t low, uint8_t high) {
  uint32_t d = static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 8);
  return d == 0 ? 65536 : d;
}

}  // namespace

uint8_t PortIn(uint16_t port) {
  std::lock_guard<std::mutex> guard(ports_lock);
  if (port == 0x61) return ports.port61;
  return 0;
}

namespace {

// What a write hands on to the audio output (and the trace) once the lock is
// given back.
struct Effect {
  audio::EventFunction fn = nullptr;
  uint32_t value = 0;
  bool traced = false;  // a channel-0 divisor, for the trace
};

Effect WritePort(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x43: {
      int channel = value >> 6;
      if (channel == 0) ports.ch0_expect_high = false;
      if (channel == 2) ports.ch2_expect_high = false;
      return {};
    }
    case 0x40:
      if (!ports.ch0_expect_high) {
        ports.ch0_low = value;
        ports.ch0_expect_high = true;
        return {};
      }
      ports.ch0_expect_high = false;
      ports.ch0_divisor = DivisorOf(ports.ch0_low, value);
      return {ApplyChannel0, ports.ch0_divisor, true};
    case 0x42:
      if (!ports.ch2_expect_high) {
        ports.ch2_low = value;
        ports.ch2_expect_high = true;
        return {};
      }
      ports.ch2_expect_high = false;
      ports.ch2_divisor = DivisorOf(ports.ch2_low, value);
      return {ApplyChannel2, ports.ch2_divisor};
    case 0x61:
      ports.port61 = value;
      return {ApplySpeaker, value};
    default:
      return {};
  }
}

}  // namespace

void PortOut(uint16_t port, uint8_t value) {
  Effect effect;
  {
    std::lock_guard<std::mutex> guard(ports_lock);
    effect = WritePort(port, value);
  }
  if (effect.traced) trace::Event("pit0 %u", effect.value);
  if (effect.fn) audio::Schedule(effect.fn, effect.value, 0);
}

uint32_t Channel0Divisor() {
  std::lock_guard<std::mutex> guard(ports_lock);
  return ports.ch0_divisor;
}

uint32_t FramesUntilTick() {
  uint64_t period = static_cast<uint64_t>(output.ch0_divisor) * audio::kSampleRate;
  uint64_t left = period > output.ch0_phase ? period - output.ch0_phase : 0;
  uint64_t frames = (left + kInputHz - 1) / kInputHz;
  return frames == 0 ? 1 : static_cast<uint32_t>(frames > 0x7FFFFFFF ? 0x7FFFFFFF : frames);
}

void AdvanceFrames(uint32_t frames) {
  output.ch0_phase += static_cast<uint64_t>(frames) * kInputHz;
  uint64_t period = static_cast<uint64_t>(output.ch0_divisor) * audio::kSampleRate;
  if (output.ch0_phase >= period) {
    output.ch0_phase -= period;
    if (machine::InterruptHandler tick = machine::GetIntVec(0x1C)) tick();
  }
}

void RenderSpeaker(int32_t* mix, int frames) {
  if (!output.speaker_on) return;
  // Box-filtered square wave: each sample is the share of its time spent high,
  // which keeps high tones from aliasing into noise.
  const uint64_t period = static_cast<uint64_t>(output.ch2_divisor) * audio::kSampleRate;
  const uint64_t half = period / 2;
  const uint64_t step = kInputHz;
  uint64_t phase = output.ch2_phase;
  for (int i = 0; i < frames; ++i) {
    uint64_t start = phase;
    uint64_t end = phase + step;
    uint64_t high = 0;
    // Time spent in the first half-period within [start, end), over wraps.
    uint64_t p = start;
    while (p < end) {
      uint64_t in_period = p % period;
      uint64_t next_edge = in_period < half ? half : period;
      uint64_t seg_end = p - in_period + next_edge;
      if (seg_end > end) seg_end = end;
      if (in_period < half) high += seg_end - p;
      p = seg_end;
    }
    int64_t value = (static_cast<int64_t>(2 * high) - static_cast<int64_t>(step)) *
                    kSpeakerAmplitude / static_cast<int64_t>(step);
    mix[i] += static_cast<int32_t>(value);
    phase = end % period;
  }
  output.ch2_phase = phase;
}

void Reset() {
  std::lock_guard<std::mutex> guard(ports_lock);
  ports = PortRegisters{};
  output = OutputState{};
}

}  // namespace pit
