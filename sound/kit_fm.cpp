// The kit's FM music functions: MIDI channel messages turned into the FM
// chip's registers. Channel c is the chip's melodic voice c (0..8).
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "host/trace.h"
#include "sound/kit.h"
#include "sound/kit_bus.h"
#include "sound/voice.h"

namespace {

constexpr int kChannels = 9;
constexpr int kRecordBytes = 16;
constexpr double kChipClockHz = 49716.0;  // the chip's sample rate

// The modulator's operator offset of each melodic voice; its carrier is 3 on.
constexpr std::array<uint8_t, kChannels> kModulator = {0, 1, 2, 8, 9, 10, 16, 17, 18};

// The kit's own instrument, on every voice until a program change: a plain,
// soft electric piano.
constexpr uint8_t kKitInstrument[kRecordBytes] = {0x01, 0x01, 0x51, 0x00, 0xF2, 0xF2,
                                                  0x54, 0x56, 0x00, 0x00, 0x06};

struct Channel {
  int key = -1;            // the key sounding, or -1
  uint8_t block_fnum = 0;  // register B0h without the key-on bit
  uint8_t record[kRecordBytes] = {};
};

struct FmState {
  std::atomic<bool> busy{false};
  const uint8_t* instruments = nullptr;  // nullptr: the kit's own
  uint16_t instrument_count = 0;
  std::array<Channel, kChannels> channels;
} fm;

// One FM call at a time: a call that finds another in progress (the tune's
// interrupt arriving in the middle of one from the main flow) does nothing.
class FmCall {
 public:
  FmCall() : entered_(!fm.busy.exchange(true)) {}
  ~FmCall() {
    if (entered_) fm.busy.store(false);
  }
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

uint16_t FmBase() {
  return Voice.CardBasePort;
}

void Write(uint8_t reg, uint8_t value) {
  kit::FmWrite(FmBase(), reg, value);
}

struct Pitch {
  uint16_t fnum;
  uint8_t block;
};

// Frequency number and block of every MIDI key: the lowest block in which the
// frequency number fits in 10 bits, for the finest steps.
const std::array<Pitch, 128>& PitchTable() {
  static const std::array<Pitch, 128> table = [] {
    std::array<Pitch, 128> t{};
    for (int key = 0; key < 128; ++key) {
      double hz = 440.0 * std::pow(2.0, (key - 69) / 12.0);
      for (int block = 0; block < 8; ++block) {
        double fnum = hz * std::ldexp(1.0, 20 - block) / kChipClockHz;
        if (fnum < 1023.5 || block == 7) {
          t[key] = {static_cast<uint16_t>(std::min(1023.0, std::round(fnum))),
                    static_cast<uint8_t>(block)};
          break;
        }
      }
    }
    return t;
  }();
  return table;
}

// Attenuation for a velocity, in the chip's 0.75 dB steps: the level falls
// with the velocity as a MIDI instrument's does (40 log10 of the ratio).
const std::array<uint8_t, 128>& VelocityAttenuation() {
  static const std::array<uint8_t, 128> table = [] {
    std::array<uint8_t, 128> t{};
    t[0] = 63;
    for (int v = 1; v < 128; ++v) {
      double db = -40.0 * std::log10(v / 127.0);
      t[v] = static_cast<uint8_t>(std::min(63.0, std::round(db / 0.75)));
    }
    return t;
  }();
  return table;
}

uint8_t Scaled(uint8_t ksl_level, uint8_t velocity) {
  int level = (ksl_level & 0x3F) + VelocityAttenuation()[velocity];
  return static_cast<uint8_t>((ksl_level & 0xC0) | std::min(level, 63));
}

// An instrument's timbre into the channel's operators. Its levels and its
// sustain and release go in with each note (FmNoteOn): a channel silenced by
// the kit stays silent until it is played again.
void LoadRecord(int channel, const uint8_t* record) {
  Channel& c = fm.channels[channel];
  std::memcpy(c.record, record, kRecordBytes);
  uint8_t mod = kModulator[channel];
  uint8_t car = static_cast<uint8_t>(mod + 3);
  Write(static_cast<uint8_t>(0x20 + mod), record[0]);
  Write(static_cast<uint8_t>(0x20 + car), record[1]);
  Write(static_cast<uint8_t>(0x60 + mod), record[4]);
  Write(static_cast<uint8_t>(0x60 + car), record[5]);
  Write(static_cast<uint8_t>(0xE0 + mod), record[8]);
  Write(static_cast<uint8_t>(0xE0 + car), record[9]);
  Write(static_cast<uint8_t>(0xC0 + channel), record[10]);
}

void KeyOff(int channel) {
  Channel& c = fm.channels[channel];
  Write(static_cast<uint8_t>(0xB0 + channel), c.block_fnum);
  c.key = -1;
}

// Keys off and every operator at once to its quietest, with the fastest
// release: nothing of a stopped tune rings on, however slowly its
// instruments would fade.
void SilenceAll() {
  for (int ch = 0; ch < kChannels; ++ch) {
    KeyOff(ch);
    for (uint8_t op : {kModulator[ch], static_cast<uint8_t>(kModulator[ch] + 3)}) {
      Write(static_cast<uint8_t>(0x40 + op), 0x3F);
      Write(static_cast<uint8_t>(0x80 + op), 0xFF);
    }
  }
}

void KitInstruments() {
  fm.instruments = nullptr;
  fm.instrument_count = 0;
  for (int ch = 0; ch < kChannels; ++ch) LoadRecord(ch, kKitInstrument);
}

}  // namespace

uint16_t FmInit() {
  FmCall call;
  if (!call.entered()) return kFmBusy;
  for (Channel& c : fm.channels) c = Channel{};
  SilenceAll();
  Write(0x01, 0x20);  // the operators may choose their wave
  Write(0x08, 0x00);
  Write(0xBD, 0x00);  // nine melodic voices
  KitInstruments();
  PitchTable();  // built here, not in the first note's interrupt
  VelocityAttenuation();
  kit::ProgramTimer0(65536);
  return 0;
}

uint16_t FmSetInstruments(machine::FarPointer table, uint16_t count) {
  FmCall call;
  if (!call.entered()) return kFmBusy;
  fm.instruments = static_cast<const uint8_t*>(machine::NearAddress(table));
  fm.instrument_count = fm.instruments ? count : 0;
  return 0;
}

uint16_t FmAllKeysOff() {
  FmCall call;
  if (!call.entered()) return kFmBusy;
  SilenceAll();
  return 0;
}

uint16_t FmReset() {
  FmCall call;
  if (!call.entered()) return kFmBusy;
  SilenceAll();
  Write(0xBD, 0x00);
  KitInstruments();
  return 0;
}

uint16_t FmNoteOn(uint8_t channel, uint8_t key, uint8_t velocity) {
  FmCall call;
  if (!call.entered()) return kFmBusy;
  trace::Event("fm on %u %u %u", channel, key, velocity);
  if (channel >= kChannels || key > 127 || velocity > 127) return 1;
  Channel& c = fm.channels[channel];
  if (c.key >= 0) KeyOff(channel);
  if (velocity == 0) return 0;
  uint8_t mod = kModulator[channel];
  uint8_t car = static_cast<uint8_t>(mod + 3);
  // Both operators sound in an additive voice: both follow the velocity.
  bool additive = c.record[10] & 1;
  Write(static_cast<uint8_t>(0x40 + mod), additive ? Scaled(c.record[2], velocity) : c.record[2]);
  Write(static_cast<uint8_t>(0x40 + car), Scaled(c.record[3], velocity));
  Write(static_cast<uint8_t>(0x80 + mod), c.record[6]);
  Write(static_cast<uint8_t>(0x80 + car), c.record[7]);
  const Pitch& p = PitchTable()[key];
  c.block_fnum = static_cast<uint8_t>((p.block << 2) | (p.fnum >> 8));
  Write(static_cast<uint8_t>(0xA0 + channel), static_cast<uint8_t>(p.fnum & 0xFF));
  Write(static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>(0x20 | c.block_fnum));
  c.key = key;
  return 0;
}

uint16_t FmNoteOff(uint8_t channel, uint8_t key, uint8_t velocity) {
  FmCall call;
  if (!call.entered()) return kFmBusy;
  trace::Event("fm off %u %u %u", channel, key, velocity);
  if (channel >= kChannels) return 1;
  if (fm.channels[channel].key == key) KeyOff(channel);
  return 0;
}

uint16_t FmProgramChange(uint8_t channel, uint8_t index) {
  FmCall call;
  if (!call.entered()) return kFmBusy;
  trace::Event("fm program %u %u", channel, index);
  if (channel >= kChannels) return 1;
  if (fm.instruments == nullptr) {
    LoadRecord(channel, kKitInstrument);
    return 0;
  }
  if (index >= fm.instrument_count) return 1;
  LoadRecord(channel, fm.instruments + index * kRecordBytes);
  return 0;
}
