// The machine services of the 1990s PC that the program talks to, stood in for
// by a small model: interrupt vectors, far pointers, I/O ports, software
// interrupts with a register record, and hardware interrupt lines.
//
// Threads: the main flow calls everything here. A handler hooked on vector 1Ch
// is called at every tick of timer channel 0 from the audio callback
// (interrupt time); hardware-interrupt handlers (vectors 08h+line) are called
// from the port access that raised the line. Port devices are called from
// whichever side does the access.
#pragma once

#include <cstdint>

namespace machine {

using InterruptHandler = void (*)();

// Vectors 0..255. The model itself calls vector 1Ch at every timer tick and
// vector 08h + line when an unmasked hardware line 2..7 is raised; the others
// are plain storage. Set/get are atomic: safe while the tick runs.
void SetIntVec(uint8_t vector, InterruptHandler handler);
InterruptHandler GetIntVec(uint8_t vector);

// A 16-bit segment:offset address. Memory is not modelled; far addresses are
// tokens for the few blocks the program hands to the BIOS (the font table) or
// the drivers.
struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;
  bool operator==(const FarPointer&) const = default;
};
FarPointer FarAddress(const void* block);
const void* NearAddress(FarPointer pointer);  // nullptr for an unknown address

// Vector 1Fh: the glyphs of codes 128..255 (1024 bytes). At start it points to
// the BIOS's own table (blank glyphs).
const uint8_t* UpperFont();

// Software interrupt with a register record.
//   INT 10h AX=1130h BH=0: ES:BP := the far pointer held in vector 1Fh.
//   INT 10h AX=1120h: vector 1Fh := ES:BP.
//   INT 33h: the mouse driver, functions 0, 1, 2, 7, 8, 0Ch (see mouse.h).
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0, flags = 0;
};
inline constexpr uint16_t kCarryFlag = 0x0001;
void Intr(uint8_t interrupt, Registers& regs);

// I/O ports. Unclaimed ports read 0xFF and ignore writes. The timer (40h..43h)
// and the interrupt controller (20h, 21h: mask register) are built in.
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

struct PortDevice {
  uint16_t first_port;
  uint16_t last_port;
  uint8_t (*in)(uint16_t port);
  void (*out)(uint16_t port, uint8_t value);
};
// Claims a port range (replacing any device with the same first port).
void AttachPortDevice(const PortDevice& device);
void DetachPortDevice(uint16_t first_port);

// A device raises hardware line 0..7: when the line is unmasked in port 21h,
// the handler on vector 08h + line runs at once.
void RaiseIrq(int line);

// Back to the state at program start (tests).
void Reset();

}  // namespace machine
