#include "platform/devices/card.h"

#include <adplug/nemuopl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/audio.h"
#include "platform/devices/dma.h"
#include "platform/machine.h"

namespace card {
namespace {

// Levels in the mixer, against the speaker's 6000: a clip at full swing is
// about as loud as a tone, the FM chip as loud as it renders.
constexpr int32_t kPcmGain = 48;
// The chip renders its voices at about a quarter of full scale.
constexpr int32_t kFmGain = 4;

// The card's answers, in microseconds of card time.
constexpr uint64_t kResetAnswerUs = 20;
constexpr uint64_t kWriteBusyUs = 2;
constexpr uint64_t kTimer1StepUs = 80;
constexpr uint64_t kTimer2StepUs = 320;

// What a DSP command or an FM data write does to the sound, carried from the
// port access to the audio output (audio::Schedule).
enum Action : uint32_t {
  kDspReset,
  kSpeakerOn,
  kSpeakerOff,
  kTimeConstant,  // b: the constant
  kStartDma,      // a: physical address; b: block length - 1 | DMA count - 1 << 16
  kSilence,       // b: length - 1
  kHalt,
  kContinue,
};

// ---- The bus side: what the ports read back (main flow and interrupt time).

struct Bus {
  bool attached = false;
  uint16_t base = 0x220;
  int irq = 7;
  uint64_t now_us = 0;  // card time: one microsecond a port access

  // DSP
  bool in_reset = false;
  std::array<uint8_t, 8> answers{};  // bytes waiting at base+0Ah
  int answer_count = 0;
  uint64_t answer_ready_us = 0;
  uint8_t last_read = 0xFF;
  uint64_t busy_until_us = 0;
  uint8_t command = 0;
  int args_needed = 0;
  std::array<uint8_t, 2> args{};
  int args_have = 0;
  bool speaker_on = false;

  // FM chip
  uint8_t fm_address = 0;
  uint8_t timer1 = 0, timer2 = 0;
  uint8_t timer_control = 0;
  uint64_t timer1_start_us = 0, timer2_start_us = 0;
  uint8_t timer_flags = 0;  // 40h timer 1, 20h timer 2
} bus;
std::mutex bus_lock;

// An effect to hand on once the bus lock is given back: scheduling may render
// (and so reach the card again), and a raised line runs its handler at once.
struct Effects {
  struct Item {
    audio::EventFunction fn;
    uint32_t a, b;
  };
  std::array<Item, 4> items{};
  int count = 0;
  int raise_line = -1;
  void Add(audio::EventFunction fn, uint32_t a, uint32_t b = 0) {
    if (count < static_cast<int>(items.size())) items[count++] = {fn, a, b};
  }
  void Deliver() {
    for (int i = 0; i < count; ++i) audio::Schedule(items[i].fn, items[i].a, items[i].b);
    if (raise_line >= 0) machine::RaiseIrq(raise_line);
  }
};

// ---- The audio side: touched only inside Render (scheduled effects, the
// source, the interrupt handlers it calls).

struct Transfer {
  bool active = false;
  bool halted = false;
  bool silence = false;
  uint32_t length = 0;    // samples
  uint64_t position = 0;  // 32.32 fixed point samples
  std::array<uint8_t, 65536> data{};
};

struct Output {
  std::unique_ptr<CNemuopl> chip;
  bool synthesize = true;
  // A chip that has stayed quiet for a while with no register written stays
  // quiet (released operators leave a murmur some 60 dB down): its synthesis
  // is skipped until the next write, which keeps an idle program from
  // spending processor time on computing silence.
  bool asleep = false;
  int quiet_frames = 0;
  bool speaker_on = false;
  uint8_t time_constant = 0;
  Transfer transfer;
  std::array<short, 2 * 512> stereo{};
} output;

constexpr int kFramesBeforeSleep = audio::kSampleRate / 2;  // half a second of quiet
constexpr int32_t kQuietLevel = 32;                         // -60 dB of full scale

void ApplyFmWrite(uint32_t reg, uint32_t value) {
  if (!output.chip) return;
  output.chip->write(static_cast<int>(reg), static_cast<int>(value));
  output.asleep = false;
  output.quiet_frames = 0;
}

void ApplyDsp(uint32_t a, uint32_t b) {
  Transfer& t = output.transfer;
  switch (a >> 24) {
    case kDspReset:
      t.active = false;
      output.speaker_on = false;
      break;
    case kSpeakerOn:
      output.speaker_on = true;
      break;
    case kSpeakerOff:
      output.speaker_on = false;
      break;
    case kTimeConstant:
      output.time_constant = static_cast<uint8_t>(b);
      break;
    case kStartDma: {
      uint32_t physical = a & 0xFFFFFF;
      uint32_t samples = (b & 0xFFFF) + 1;
      uint32_t available = (b >> 16) + 1;
      machine::FarPointer where{static_cast<uint16_t>(physical >> 4),
                                static_cast<uint16_t>(physical & 0xF)};
      const auto* memory = static_cast<const uint8_t*>(machine::NearAddress(where));
      // Unknown memory reads as the idle level; beyond the DMA count the DSP
      // gets no more bytes and holds the last.
      uint32_t copied = memory ? std::min(samples, available) : 0;
      if (copied) std::memcpy(t.data.data(), memory, copied);
      uint8_t fill = copied ? t.data[copied - 1] : 0x80;
      std::fill(t.data.begin() + copied, t.data.begin() + samples, fill);
      t.active = true;
      t.halted = false;
      t.silence = false;
      t.length = samples;
      t.position = 0;
      break;
    }
    case kSilence:
      t.active = true;
      t.halted = false;
      t.silence = true;
      t.length = (b & 0xFFFF) + 1;
      t.position = 0;
      break;
    case kHalt:
      t.halted = true;
      break;
    case kContinue:
      t.halted = false;
      break;
    default:
      break;
  }
}

void EndOfBlock() {
  int line;
  {
    std::lock_guard<std::mutex> guard(bus_lock);
    if (!bus.attached) return;
    line = bus.irq;
  }
  machine::RaiseIrq(line);
}

void RenderFm(int32_t* mix, int frames) {
  if (!output.chip || !output.synthesize) return;
  if (output.asleep) return;
  while (frames > 0) {
    int n = std::min(frames, static_cast<int>(output.stereo.size() / 2));
    output.chip->update(output.stereo.data(), n);
    for (int i = 0; i < n; ++i) {
      int32_t value = (output.stereo[2 * i] + output.stereo[2 * i + 1]) * kFmGain / 2;
      bool quiet = value >= -kQuietLevel && value <= kQuietLevel;
      output.quiet_frames = quiet ? output.quiet_frames + 1 : 0;
      mix[i] += value;
    }
    mix += n;
    frames -= n;
    if (output.quiet_frames >= kFramesBeforeSleep) {
      output.asleep = true;
      return;
    }
  }
}

void RenderPcm(int32_t* mix, int frames) {
  Transfer& t = output.transfer;
  int done = 0;
  while (done < frames && t.active && !t.halted) {
    uint64_t rate = 1000000 / (256 - output.time_constant);
    uint64_t step = (rate << 32) / audio::kSampleRate;
    uint64_t end = uint64_t{t.length} << 32;
    uint64_t until_end = (end - t.position + step - 1) / step;
    int n = static_cast<int>(std::min<uint64_t>(until_end, static_cast<uint64_t>(frames - done)));
    bool audible = output.speaker_on && !t.silence;
    for (int i = 0; i < n; ++i) {
      if (audible) {
        auto index = static_cast<uint32_t>(t.position >> 32);
        int32_t s0 = t.data[index];
        int32_t s1 = index + 1 < t.length ? t.data[index + 1] : s0;
        auto fraction = static_cast<int64_t>(t.position & 0xFFFFFFFF);
        int32_t s = s0 + static_cast<int32_t>(((s1 - s0) * fraction) >> 32);
        mix[done + i] += (s - 128) * kPcmGain;
      }
      t.position += step;
    }
    done += n;
    if (t.position >= end) {
      t.active = false;
      // The handler may start the next block at once; the loop goes on with it.
      EndOfBlock();
    }
  }
}

void Render(int32_t* mix, int frames) {
  RenderFm(mix, frames);
  RenderPcm(mix, frames);
}

// Silent until a scheduled change: no synthesis running and no block under
// way (a block that ends raises the card's interrupt, whose handler may
// start the next). A halted block goes on only at a command.
bool Quiet() {
  bool fm_quiet = !output.chip || !output.synthesize || output.asleep;
  const Transfer& t = output.transfer;
  return fm_quiet && (!t.active || t.halted);
}

// ---- Port handlers.

void DspCommand(uint8_t value, Effects& fx) {
  if (bus.args_needed > 0) {
    bus.args[bus.args_have++] = value;
    if (bus.args_have < bus.args_needed) return;
    bus.args_needed = 0;
    uint32_t word = bus.args[0] | (uint32_t{bus.args[1]} << 8);
    switch (bus.command) {
      case 0x40:
        fx.Add(ApplyDsp, kTimeConstant << 24, bus.args[0]);
        break;
      case 0x14: {
        const dma::Channel d = dma::Channel1();
        if (d.masked) break;  // no DMA service: the block never starts
        fx.Add(ApplyDsp, (kStartDma << 24) | d.physical,
               (word & 0xFFFF) | (uint32_t{d.count} << 16));
        break;
      }
      case 0x80:
        fx.Add(ApplyDsp, kSilence << 24, word & 0xFFFF);
        break;
      case 0xE0:
        bus.answers[0] = static_cast<uint8_t>(~bus.args[0]);
        bus.answer_count = 1;
        bus.answer_ready_us = bus.now_us;
        break;
      default:
        break;
    }
    return;
  }
  bus.command = value;
  bus.args_have = 0;
  switch (value) {
    case 0x10:  // direct output: one byte, not played
    case 0x40:
    case 0xE0:
      bus.args_needed = 1;
      break;
    case 0x14:
    case 0x80:
      bus.args_needed = 2;
      break;
    case 0xD0:
      fx.Add(ApplyDsp, kHalt << 24);
      break;
    case 0xD4:
      fx.Add(ApplyDsp, kContinue << 24);
      break;
    case 0xD1:
      bus.speaker_on = true;
      fx.Add(ApplyDsp, kSpeakerOn << 24);
      break;
    case 0xD3:
      bus.speaker_on = false;
      fx.Add(ApplyDsp, kSpeakerOff << 24);
      break;
    case 0xD8:
      bus.answers[0] = bus.speaker_on ? 0xFF : 0x00;
      bus.answer_count = 1;
      bus.answer_ready_us = bus.now_us;
      break;
    case 0xE1:
      bus.answers[0] = 2;  // version 2.01
      bus.answers[1] = 1;
      bus.answer_count = 2;
      bus.answer_ready_us = bus.now_us;
      break;
    case 0xF2:
      fx.raise_line = bus.irq;
      break;
    default:
      break;
  }
}

uint8_t FmStatus() {
  uint8_t control = bus.timer_control;
  if ((control & 0x01) && !(control & 0x40) &&
      bus.now_us >= bus.timer1_start_us + (256u - bus.timer1) * kTimer1StepUs)
    bus.timer_flags |= 0x40;
  if ((control & 0x02) && !(control & 0x20) &&
      bus.now_us >= bus.timer2_start_us + (256u - bus.timer2) * kTimer2StepUs)
    bus.timer_flags |= 0x20;
  uint8_t status = bus.timer_flags;
  if (status) status |= 0x80;
  return status | 0x06;  // the low bits an OPL2 reads with
}

void FmData(uint8_t value, Effects& fx) {
  switch (bus.fm_address) {
    case 0x02:
      bus.timer1 = value;
      return;
    case 0x03:
      bus.timer2 = value;
      return;
    case 0x04:
      if (value & 0x80) {
        bus.timer_flags = 0;
        return;
      }
      if ((value & 0x01) && !(bus.timer_control & 0x01)) bus.timer1_start_us = bus.now_us;
      if ((value & 0x02) && !(bus.timer_control & 0x02)) bus.timer2_start_us = bus.now_us;
      bus.timer_control = value;
      return;
    default:
      fx.Add(ApplyFmWrite, bus.fm_address, value);
  }
}

uint8_t CardIn(uint16_t port) {
  std::lock_guard<std::mutex> guard(bus_lock);
  ++bus.now_us;
  switch (port - bus.base) {
    case 0x08:
      return FmStatus();
    case 0x0A:
      if (bus.answer_count > 0 && bus.now_us >= bus.answer_ready_us) {
        bus.last_read = bus.answers[0];
        std::copy(bus.answers.begin() + 1, bus.answers.end(), bus.answers.begin());
        --bus.answer_count;
      }
      return bus.last_read;
    case 0x0C:
      return bus.now_us < bus.busy_until_us ? 0xFF : 0x7F;
    case 0x0E: {
      bool waiting = bus.answer_count > 0 && bus.now_us >= bus.answer_ready_us;
      return waiting ? 0xFF : 0x7F;
    }
    default:
      return 0xFF;
  }
}

void CardOut(uint16_t port, uint8_t value) {
  Effects fx;
  {
    std::lock_guard<std::mutex> guard(bus_lock);
    ++bus.now_us;
    switch (port - bus.base) {
      case 0x06:
        if (value & 1) {
          bus.in_reset = true;
          bus.answer_count = 0;
          bus.args_needed = 0;
        } else if (bus.in_reset) {
          bus.in_reset = false;
          bus.answers[0] = 0xAA;
          bus.answer_count = 1;
          bus.answer_ready_us = bus.now_us + kResetAnswerUs;
          bus.speaker_on = false;
          fx.Add(ApplyDsp, kDspReset << 24);
        }
        break;
      case 0x08:
        bus.fm_address = value;
        break;
      case 0x09:
        FmData(value, fx);
        break;
      case 0x0C:
        bus.busy_until_us = bus.now_us + kWriteBusyUs;
        if (!bus.in_reset) DspCommand(value, fx);
        break;
      default:
        break;
    }
  }
  fx.Deliver();
}

}  // namespace

void Attach(uint16_t base_port, int irq, bool synthesize) {
  {
    std::lock_guard<std::mutex> guard(bus_lock);
    bus = Bus{};
    bus.attached = true;
    bus.base = base_port;
    bus.irq = irq;
  }
  output.synthesize = synthesize;
  output.chip = std::make_unique<CNemuopl>(audio::kSampleRate);
  output.speaker_on = false;
  output.time_constant = 0;
  output.transfer.active = false;
  machine::AttachPortDevice({base_port, static_cast<uint16_t>(base_port + 0x0F), CardIn, CardOut});
  dma::Attach();
  audio::AddSource(Render, Quiet);
}

void Detach() {
  uint16_t base;
  {
    std::lock_guard<std::mutex> guard(bus_lock);
    if (!bus.attached) return;
    bus.attached = false;
    base = bus.base;
  }
  machine::DetachPortDevice(base);
  dma::Detach();
  audio::Schedule(ApplyDsp, kDspReset << 24, 0);
}

}  // namespace card
