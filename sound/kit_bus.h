// The kit's own port routines, shared by its probing, voice and FM parts.
#pragma once

#include <cstdint>

namespace kit {

// DSP ports, as offsets from the base port.
inline constexpr uint16_t kDspResetPort = 0x06;
inline constexpr uint16_t kDspReadPort = 0x0A;
inline constexpr uint16_t kDspWritePort = 0x0C;
inline constexpr uint16_t kDspDataWaitingPort = 0x0E;
inline constexpr uint16_t kFmAddressPort = 0x08;
inline constexpr uint16_t kFmDataPort = 0x09;

// Resets the DSP at base: 0 when it answered 0AAh, 1 otherwise.
uint16_t DspResetAt(uint16_t base);
// Writes a command or data byte once the DSP takes one (false: it never did).
bool DspWrite(uint16_t base, uint8_t value);
// Writes an FM chip register with the waits the chip needs after the address
// and after the data.
void FmWrite(uint16_t base, uint8_t reg, uint8_t value);
// Programs timer channel 0 (mode 3) with divisor 1..65536.
void ProgramTimer0(uint32_t divisor);

}  // namespace kit
