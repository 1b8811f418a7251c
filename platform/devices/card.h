// The emulated sound card on the port bus: DSP (reset handshake, IRQ on the
// interrupt-request command, 8-bit PCM output) at base..base+0Fh and the FM
// chip at base+8/base+9, attached at start-up unless --card none.
#pragma once

#include <cstdint>

namespace card {
void Attach(uint16_t base_port, int irq);
void Detach();
}  // namespace card
