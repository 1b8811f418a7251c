// The mouse driver model behind INT 33h. Functions:
//   0  reset: cursor hidden, handler removed; AX := 0FFFFh (driver present), BX := 2 buttons
//   1  show cursor, 2 hide cursor
//   7  horizontal range CX..DX, 8 vertical range CX..DX (pointer clamped to them)
//   0Ch event handler: CX = event mask, ES:DX = the handler's far address
// The handler is called with AX = event bits of the call (bit 0 moved, 1 left
// pressed, 2 left released, 3 right pressed, 4 right released, masked by the
// event mask), BX = buttons down, CX = x, DX = y. It runs at interrupt time as
// seen by the main flow: from the backend's input handling, between two steps
// of the main flow.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace mouse_driver {

struct HandlerRegisters {
  uint16_t ax, bx, cx, dx;
};
using EventHandler = void (*)(const HandlerRegisters& regs);

// What the program puts into ES:DX for function 0Ch: the far address the
// driver gives `handler` (the same one each time). Function 0Ch installs the
// handler given out for ES:DX; an address the driver never gave out installs
// none. Main flow only.
machine::FarPointer HandlerAddress(EventHandler handler);

// For the backends: pointer events in screen pixels 0..639 x 0..479.
enum Button { kLeft = 0, kRight = 1 };
void PointerMoved(int x, int y);
void ButtonEvent(Button button, bool pressed);
// Whether the program wants the cursor shown.
bool CursorShown();

// For the program: its poll of what the handler recorded found nothing. The
// backend presents the screen if it changed, takes in input (which may call
// the handler) and gives the processor up until the next display frame
// (headless: 1 ms of virtual time), as a KeyWaiting that finds nothing does.
void PollIdle();
void CurrentPosition(int& x, int& y);

}  // namespace mouse_driver

namespace mouse_driver {
// For the machine model: INT 33h and a reset of the model (tests).
void Int33(machine::Registers& regs);
void Reset();
}  // namespace mouse_driver
