// Inside the sound card (devices/card.h): its bus side, the ports and what
// they read back in card time (card_bus.cpp, main flow and interrupt time),
// apart from its audio side, the FM chip's and the DSP's sound (card.cpp,
// inside the audio engine's render). The bus side hands its changes to the
// audio side through audio::Schedule, as Actions.
#pragma once

#include <cstdint>

namespace card {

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

// The audio side's effects (run inside the render, at their sample).
void ApplyFmWrite(uint32_t reg, uint32_t value);
void ApplyDsp(uint32_t a, uint32_t b);

// The bus side: attached at base with its IRQ line, in its state after a
// power-on; DetachBus is false when it was not attached, else gives its base.
void AttachBus(uint16_t base, int irq);
bool DetachBus(uint16_t& base);
// The line the card raises; -1 when it is not attached.
int IrqLine();
// The port handlers of base..base+0Fh.
uint8_t CardIn(uint16_t port);
void CardOut(uint16_t port, uint8_t value);

}  // namespace card
