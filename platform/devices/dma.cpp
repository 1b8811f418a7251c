/*
 * Keeps what a driver programs into DMA channel 1 and hands it out as one snapshot through
 * Channel1. Address and count arrive a byte at a time and share one flip-flop, so a driver clears
 * it first and then writes low byte before high.
 */
#include "platform/devices/dma.h"

#include <mutex>

#include "platform/machine.h"

namespace dma {
namespace {

constexpr uint16_t kFirstPort = 0x00;
constexpr uint16_t kLastPort = 0x0F;
constexpr uint16_t kPagePort = 0x83;  // channel 1

struct State {
  bool attached = false;
  bool flip_flop_high = false;
  uint16_t address = 0;
  uint16_t count = 0;
  uint8_t page = 0;
  bool masked = true;
} state;
std::mutex lock;

uint8_t PortIn(uint16_t) {
  return 0xFF;
}

void PortOut(uint16_t port, uint8_t value) {
  std::lock_guard<std::mutex> guard(lock);
  // With the flip-flop cleared, writing 34h and then 12h gives 1234h, and the flip-flop is back at
  // low for the next word.
  auto write_word = [value](uint16_t& word) {
    if (!state.flip_flop_high)
      word = static_cast<uint16_t>((word & 0xFF00) | value);
    else
      word = static_cast<uint16_t>((word & 0x00FF) | (value << 8));
    state.flip_flop_high = !state.flip_flop_high;
  };
  switch (port) {
    case 0x02:
      write_word(state.address);
      break;
    case 0x03:
      write_word(state.count);
      break;
    case 0x0A:
      // The low two bits choose the channel and bit 2 masks it: 05h masks channel 1, 01h unmasks
      // it, and other channels are ignored.
      if ((value & 3) == 1) state.masked = (value & 4) != 0;
      break;
    case 0x0C:
      state.flip_flop_high = false;
      break;
    case kPagePort:
      state.page = value;
      break;
    default:
      break;
  }
}

}  // namespace

void Attach() {
  {
    std::lock_guard<std::mutex> guard(lock);
    state = State{};
    state.attached = true;
  }
  machine::AttachPortDevice({kFirstPort, kLastPort, PortIn, PortOut});
  machine::AttachPortDevice({kPagePort, kPagePort, PortIn, PortOut});
}

void Detach() {
  {
    std::lock_guard<std::mutex> guard(lock);
    // A second Detach stops here and leaves the ports alone.
    if (!state.attached) return;
    state.attached = false;
  }
  machine::DetachPortDevice(kFirstPort);
  machine::DetachPortDevice(kPagePort);
}

Channel Channel1() {
  std::lock_guard<std::mutex> guard(lock);
  return {state.masked, (uint32_t{state.page} << 16) | state.address, state.count};
}

}  // namespace dma
