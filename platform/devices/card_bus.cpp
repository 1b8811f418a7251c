/*
 * Answers a driver's port reads and writes from one shared bus state and turns the writes that
 * matter to the sound into audio events. CardIn and CardOut first move card time on by one, then
 * act on the offset from the base port, all under bus_lock. DSP command bytes go through
 * DspCommand and FM data through FmData. What they cause is gathered in an Effects object and
 * delivered after the lock is released. Answers, the busy state and the FM timers are worked out
 * by comparing stored times with card time, so nothing runs between accesses.
 */
#include "platform/devices/card_bus.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "platform/audio.h"
#include "platform/devices/dma.h"
#include "platform/machine.h"

namespace card {
namespace {

// The card's answers, in microseconds of card time.
constexpr uint64_t kResetAnswerUs = 20;
constexpr uint64_t kWriteBusyUs = 2;
constexpr uint64_t kTimer1StepUs = 80;
constexpr uint64_t kTimer2StepUs = 320;

struct Bus {
  bool attached = false;
  uint16_t base = 0x220;
  int irq = 7;
  uint64_t now_us = 0;  // card time: one microsecond a port access

  // DSP
  bool in_reset = false;
  // A queue whose front is answers[0]. A new answer is written from the front and sets the count,
  // so it replaces bytes not read yet.
  std::array<uint8_t, 8> answers{};  // bytes waiting at base+0Ah
  int answer_count = 0;
  uint64_t answer_ready_us = 0;
  uint8_t last_read = 0xFF;
  uint64_t busy_until_us = 0;
  uint8_t command = 0;
  int args_needed = 0;
  std::array<uint8_t, 2> args{};
  int args_have = 0;
  // The bus side's own copy, so that command D8h can answer at once though the audio side may
  // apply the change later.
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
    // An item beyond the fourth would be dropped. One port access adds at most one.
    if (count < static_cast<int>(items.size())) items[count++] = {fn, a, b};
  }
  void Deliver() {
    for (int i = 0; i < count; ++i) audio::Schedule(items[i].fn, items[i].a, items[i].b);
    if (raise_line >= 0) machine::RaiseIrq(raise_line);
  }
};

// ---- Port handlers.

void DspCommand(uint8_t value, Effects& fx) {
  // While arguments are due, the byte is an argument whatever its value. The command runs when its
  // last one arrives.
  if (bus.args_needed > 0) {
    bus.args[bus.args_have++] = value;
    if (bus.args_have < bus.args_needed) return;
    // Cleared before the command runs, so that the next byte is taken as a new command.
    bus.args_needed = 0;
    // Only the two-argument commands may use word: after a one-argument command its high byte is
    // left from an earlier one. Bytes FFh, 0Fh give 0FFFh, a block of 4096 samples.
    uint32_t word = bus.args[0] | (uint32_t{bus.args[1]} << 8);
    switch (bus.command) {
      case 0x40:
        fx.Add(ApplyDsp, kTimeConstant << 24, bus.args[0]);
        break;
      case 0x14: {
        // Takes the DMA lock inside bus_lock. That order cannot turn round, as dma.cpp calls no
        // other device while it holds its lock.
        const dma::Channel d = dma::Channel1();
        if (d.masked) break;  // no DMA service: the block never starts
        // The physical address fits in 24 bits (8 of page, 16 of address), which leaves the top
        // byte to the action.
        fx.Add(ApplyDsp, (kStartDma << 24) | d.physical,
               (word & 0xFFFF) | (uint32_t{d.count} << 16));
        break;
      }
      case 0x80:
        fx.Add(ApplyDsp, kSilence << 24, word & 0xFFFF);
        break;
      case 0xE0:
        // The answer is the argument with its bits inverted: AAh gives 55h.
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
      // Only noted here. The handler runs at once when the line is raised and may read the card's
      // ports, which would lock bus_lock a second time.
      fx.raise_line = bus.irq;
      break;
    default:
      break;
  }
}

// Timers have no event of their own: a flag is set when a status read finds the time passed. Timer
// 1 loaded with FFh runs one step, 80 accesses from its start; loaded with 0 it runs 256 steps.
// Once timer 1 has expired, the status is 40h + 80h + 06h = C6h.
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
      // With bit 7 set the write only clears the flags; its other bits are ignored and the timers
      // keep their control bits.
      if (value & 0x80) {
        bus.timer_flags = 0;
        return;
      }
      // A timer starts only when its bit goes from 0 to 1. Writing the same control value again
      // does not restart it.
      if ((value & 0x01) && !(bus.timer_control & 0x01)) bus.timer1_start_us = bus.now_us;
      if ((value & 0x02) && !(bus.timer_control & 0x02)) bus.timer2_start_us = bus.now_us;
      bus.timer_control = value;
      return;
    default:
      fx.Add(ApplyFmWrite, bus.fm_address, value);
  }
}

}  // namespace

void AttachBus(uint16_t base, int irq) {
  std::lock_guard<std::mutex> guard(bus_lock);
  // Card time starts again from 0 too, so no deadline from an earlier attachment remains.
  bus = Bus{};
  bus.attached = true;
  bus.base = base;
  bus.irq = irq;
}

bool DetachBus(uint16_t& base) {
  std::lock_guard<std::mutex> guard(bus_lock);
  if (!bus.attached) return false;
  bus.attached = false;
  base = bus.base;
  return true;
}

// Gives back a copy with the lock already released, so the audio side can raise the line and its
// handler can reach the ports.
int IrqLine() {
  std::lock_guard<std::mutex> guard(bus_lock);
  return bus.attached ? bus.irq : -1;
}

uint8_t CardIn(uint16_t port) {
  std::lock_guard<std::mutex> guard(bus_lock);
  ++bus.now_us;
  switch (port - bus.base) {
    case 0x08:
      return FmStatus();
    case 0x0A:
      // With no answer ready the last byte is read again. After command E1h, reads give 2, then 1,
      // then 1 for as long as nothing new comes.
      if (bus.answer_count > 0 && bus.now_us >= bus.answer_ready_us) {
        bus.last_read = bus.answers[0];
        std::copy(bus.answers.begin() + 1, bus.answers.end(), bus.answers.begin());
        --bus.answer_count;
      }
      return bus.last_read;
    case 0x0C:
      // A write at time 10 is busy until 12: a read at 11 gives FFh, a read at 12 gives 7Fh.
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
        // Reset takes a 1 and then a 0; a 0 alone does nothing. The 1 also drops waiting answers
        // and a command still short of arguments. If the 0 is written at time 2, AAh is ready at
        // 22, on the 20th access after it.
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
        // During reset a command byte still makes the port busy but is otherwise ignored.
        if (!bus.in_reset) DspCommand(value, fx);
        break;
      default:
        break;
    }
  }
  fx.Deliver();
}

}  // namespace card
