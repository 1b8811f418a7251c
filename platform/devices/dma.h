// Channel 1 of the PC's DMA controller, the one the sound card's DSP reads its
// blocks through: ports 02h/03h (address and count, low byte then high byte
// through the flip-flop), 0Ah (mask), 0Bh (mode, accepted and ignored), 0Ch
// (clear the flip-flop) and 83h (page). Reads give 0FFh: a driver never reads
// the controller back. Memory is not modelled: the DSP takes the programmed
// address as a far address the machine model knows.
//
// Port writes come from the main flow; Channel1 may be called from the main
// flow or at interrupt time. The state is behind one lock of its own, never
// held while another device's lock is taken.
#pragma once

#include <cstdint>

namespace dma {

struct Channel {
  bool masked = true;     // no transfer is served while masked
  uint32_t physical = 0;  // page << 16 | address
  uint16_t count = 0;     // transfer length - 1
};

// Claims the ports with the state cleared (masked); Detach gives them back.
void Attach();
void Detach();

// Channel 1 as last programmed.
Channel Channel1();

}  // namespace dma
