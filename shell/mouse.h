// The mouse, through the mouse driver (INT 33h): started and stopped with the
// settings, its cursor shown only while an answer is awaited, its events kept
// in MouseState by MouseEventHandler.
//
// MouseEventHandler runs at interrupt time as the main flow sees it: the
// driver calls it from the backend's input handling, between two steps of the
// main flow (inside a wait, a poll or a blocking key read). The main flow only
// reads `events`, `x` and `y` and stores 0 into `events`. The handler changes
// `events` with one compare-and-swap of the whole word, so a clear by the main
// flow is never undone and an event is never half recorded, whichever thread a
// driver calls it from; x and y are written after it, so a reader that has
// seen an event bit may already read the position of a later movement.
#pragma once

#include <atomic>
#include <cstdint>

struct MouseRecord {
  // Bit 0 moved, 1 left pressed, 2 left released, 3 right pressed, 4 right
  // released, as last recorded.
  std::atomic<uint16_t> events{0};
  std::atomic<int16_t> x{0};      // 0..639
  std::atomic<int16_t> y{0};      // 0..479
  std::atomic<bool> busy{false};  // set while MouseEventHandler runs
};
extern MouseRecord MouseState;

enum : uint16_t {
  MouseMoved = 0x01,
  LeftPressed = 0x02,
  LeftReleased = 0x04,
  RightPressed = 0x08,
  RightReleased = 0x10,
};

// Cursor range = the screen, MouseEventHandler registered for the five
// events, no events pending. Neither resets the driver nor shows the cursor.
void MouseStart();
void MouseShow();
void MouseHide();
// Cursor hidden, driver reset: the handler is no longer called.
void MouseOff();

// What the driver calls: AX = the event bits of the call, CX, DX = the cursor.
namespace mouse_driver {
struct HandlerRegisters;
}
void MouseEventHandler(const mouse_driver::HandlerRegisters& regs);

// The next value of `events` for a call with event bits c: bit 0 taken from c;
// a button's two bits both replaced when c has either of them; the other
// button's bits kept.
uint16_t RecordMouseEvents(uint16_t events, uint16_t c);
