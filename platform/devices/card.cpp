#include "platform/devices/card.h"

#include <adplug/nemuopl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/audio.h"
#include "platform/devices/card_bus.h"
#include "platform/devices/dma.h"
#include "platform/machine.h"

namespace card {
namespace {

// Levels in the mixer, against the speaker's 6000: a clip at full swing is
// about as loud as a tone, the FM chip as loud as it renders.
constexpr int32_t kPcmGain = 48;
// The chip renders its voices at about a quarter of full scale.
constexpr int32_t kFmGain = 4;

// Touched only inside Render (scheduled effects, the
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

void EndOfBlock() {
  const int line = IrqLine();
  if (line >= 0) machine::RaiseIrq(line);
}

// What nobody hears is not synthesized: the chip's registers still take
// every write, so the notes the program plays meanwhile are passed over.
void RenderFm(int32_t* mix, int frames) {
  if (!output.chip || output.asleep || audio::Unheard()) return;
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
  bool fm_quiet = !output.chip || output.asleep || audio::Unheard();
  const Transfer& t = output.transfer;
  return fm_quiet && (!t.active || t.halted);
}

}  // namespace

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

void Attach(uint16_t base_port, int irq) {
  AttachBus(base_port, irq);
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
  if (!DetachBus(base)) return;
  machine::DetachPortDevice(base);
  dma::Detach();
  audio::Schedule(ApplyDsp, kDspReset << 24, 0);
}

}  // namespace card
