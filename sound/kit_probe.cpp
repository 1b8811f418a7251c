// The kit's probing of the card, and the port routines its other parts share.
#include <array>
#include <atomic>

#include "platform/machine.h"
#include "sound/kit.h"
#include "sound/kit_bus.h"
#include "sound/voice.h"

namespace kit {
namespace {

// Each status read takes about a microsecond on the bus.
constexpr int kResetHoldReads = 4;      // the reset line is held >= 3 us
constexpr int kResetAnswerReads = 200;  // the DSP answers within 100 us
constexpr int kWriteReadyReads = 1000;
constexpr int kTimerWaitReads = 100;  // timer 1 at 0FFh overflows after 80 us
constexpr int kFmAddressReads = 6;    // 3.3 us after an address write
constexpr int kFmDataReads = 35;      // 23 us after a data write

void StatusDelay(uint16_t port, int reads) {
  for (int i = 0; i < reads; ++i) machine::PortIn(port);
}

}  // namespace

uint16_t DspResetAt(uint16_t base) {
  machine::PortOut(base + kDspResetPort, 1);
  StatusDelay(base + kDspResetPort, kResetHoldReads);
  machine::PortOut(base + kDspResetPort, 0);
  for (int i = 0; i < kResetAnswerReads; ++i) {
    if (machine::PortIn(base + kDspDataWaitingPort) & 0x80) {
      if (machine::PortIn(base + kDspReadPort) == 0xAA) return 0;
    }
  }
  return 1;
}

bool DspWrite(uint16_t base, uint8_t value) {
  for (int i = 0; i < kWriteReadyReads; ++i) {
    if ((machine::PortIn(base + kDspWritePort) & 0x80) == 0) {
      machine::PortOut(base + kDspWritePort, value);
      return true;
    }
  }
  return false;
}

void FmWrite(uint16_t base, uint8_t reg, uint8_t value) {
  machine::PortOut(base + kFmAddressPort, reg);
  StatusDelay(base + kFmAddressPort, kFmAddressReads);
  machine::PortOut(base + kFmDataPort, value);
  StatusDelay(base + kFmAddressPort, kFmDataReads);
}

void ProgramTimer0(uint32_t divisor) {
  machine::PortOut(0x43, 0x36);  // channel 0, low then high byte, mode 3
  machine::PortOut(0x40, static_cast<uint8_t>(divisor & 0xFF));
  machine::PortOut(0x40, static_cast<uint8_t>((divisor >> 8) & 0xFF));
}

namespace {

// The published timer test: with both timers stopped the status reads 0 in
// its top bits; timer 1 started at 0FFh has overflowed 80 us later.
bool FmAnswers(uint16_t base) {
  uint16_t status_port = base + kFmAddressPort;
  FmWrite(base, 0x04, 0x60);
  FmWrite(base, 0x04, 0x80);
  uint8_t before = machine::PortIn(status_port);
  FmWrite(base, 0x02, 0xFF);
  FmWrite(base, 0x04, 0x21);
  StatusDelay(status_port, kTimerWaitReads);
  uint8_t after = machine::PortIn(status_port);
  FmWrite(base, 0x04, 0x60);
  FmWrite(base, 0x04, 0x80);
  return (before & 0xE0) == 0x00 && (after & 0xE0) == 0xC0;
}

// The lines the card can be set to, and the handlers that note which came.
constexpr std::array<uint8_t, 4> kIrqLines = {2, 3, 5, 7};
std::atomic<uint8_t> irq_seen{0};

template <uint8_t Line>
void NoteIrq() {
  irq_seen.store(Line);
}

constexpr std::array<machine::InterruptHandler, 4> kIrqProbes = {NoteIrq<2>, NoteIrq<3>, NoteIrq<5>,
                                                                 NoteIrq<7>};

}  // namespace
}  // namespace kit

uint16_t CardCheck() {
  uint16_t base = Voice.CardBasePort;
  uint16_t result = 0;
  if (kit::FmAnswers(base)) result |= kCardFm;
  if (kit::DspResetAt(base) == 0) {
    result |= kCardDsp;
    kit::ProgramTimer0(65535);
  }
  return result;
}

uint16_t DspReset() {
  return kit::DspResetAt(Voice.CardBasePort);
}

uint8_t ScanCardIrq() {
  uint16_t base = Voice.CardBasePort;
  std::array<machine::InterruptHandler, 4> saved{};
  uint8_t mask = machine::PortIn(0x21);
  uint8_t open = mask;
  for (size_t i = 0; i < kit::kIrqLines.size(); ++i) {
    uint8_t vector = static_cast<uint8_t>(0x08 + kit::kIrqLines[i]);
    saved[i] = machine::GetIntVec(vector);
    machine::SetIntVec(vector, kit::kIrqProbes[i]);
    open = static_cast<uint8_t>(open & ~(1u << kit::kIrqLines[i]));
  }
  kit::irq_seen.store(0);
  machine::PortOut(0x21, open);
  if (kit::DspResetAt(base) == 0 && kit::DspWrite(base, 0xF2)) {
    for (int i = 0; i < 1000 && kit::irq_seen.load() == 0; ++i)
      machine::PortIn(base + kit::kDspDataWaitingPort);
    machine::PortIn(base + kit::kDspDataWaitingPort);  // acknowledges the interrupt
  }
  machine::PortOut(0x21, mask);
  for (size_t i = 0; i < kit::kIrqLines.size(); ++i)
    machine::SetIntVec(static_cast<uint8_t>(0x08 + kit::kIrqLines[i]), saved[i]);
  uint8_t line = kit::irq_seen.load();
  if (line != 0) Voice.CardIrq = line;
  return line;
}

uint16_t ScanCardPort() {
  static constexpr uint16_t kPorts[] = {0x220, 0x230, 0x240, 0x250, 0x260, 0x210};
  uint16_t result = 0;
  for (uint16_t port : kPorts) {
    Voice.CardBasePort = port;
    result = CardCheck();
    if (result != 0) break;
  }
  return result;
}
