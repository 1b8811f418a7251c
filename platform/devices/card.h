// The emulated sound card on the port bus, attached at start-up unless
// --card none:
//  - its DSP at base+6 (reset), +0Ah (read data), +0Ch (write command or data;
//    read: bit 7 set while busy), +0Eh (read: bit 7 set when data is waiting;
//    also acknowledges the card's interrupt). It answers the reset handshake
//    with 0AAh, raises its IRQ line on command 0F2h, and plays 8-bit unsigned
//    mono PCM by single-cycle DMA (command 14h) or silence (80h) at the rate of
//    its time constant (40h), raising its IRQ at the end of each block;
//    speaker D1h/D3h, halt D0h, continue D4h, version E1h.
//  - its FM chip at base+8 (address; read: status) and base+9 (data): an OPL2
//    whose two timers and status register are modelled here and whose sound is
//    AdPlug's Nuked OPL3 emulator in OPL2 mode.
//  - with it, DMA channel 1 of the PC's DMA controller (devices/dma.h), through
//    which the DSP reads its blocks: attached and detached with the card. The
//    address must be a far address the machine model knows
//    (machine::FarAddress), at its offset 0.
//
// Every port access counts as one microsecond of card time, so a driver's
// "read the status port N times" delay is deterministic and the program's
// clock is not touched. Writes from the main flow take effect in the audio
// output at the sample they were made; writes at interrupt time at once.
#pragma once

#include <cstdint>

namespace card {
// Call after audio::Reset (it adds the card as an audio source). While the
// engine's output is unheard (audio::Unheard: a headless run without an
// audio file, no sound device, a page whose sound may not start yet) the FM
// chip's registers, timers and status still behave, but its sound, the costly
// part, is not computed.
void Attach(uint16_t base_port, int irq);
void Detach();
}  // namespace card
