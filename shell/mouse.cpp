/*
 * Talks to the mouse driver through INT 33h and keeps what it reports in MouseState. MouseStart
 * sets the cursor's range and registers MouseEventHandler, which merges each call's event bits
 * into the shared word until MouseOff resets the driver.
 */
#include "shell/mouse.h"

#include "host/trace.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

MouseRecord MouseState;

namespace {

void CallDriver(uint16_t function, uint16_t cx = 0, uint16_t dx = 0, uint16_t es = 0) {
  machine::Registers regs;
  regs.ax = function;
  regs.cx = cx;
  regs.dx = dx;
  regs.es = es;
  machine::Intr(0x33, regs);
}

constexpr uint16_t kAllFiveEvents = 31;

}  // namespace

uint16_t RecordMouseEvents(uint16_t events, uint16_t c) {
  // With 10 (both buttons pressed) recorded and c = 5 (moved, left released), the move gives 11,
  // the left pair becomes 4, and the result is 13: the right press stays.
  events = static_cast<uint16_t>((events & ~MouseMoved) | (c & MouseMoved));
  constexpr uint16_t kLeft = LeftPressed | LeftReleased;
  constexpr uint16_t kRight = RightPressed | RightReleased;
  if (c & kLeft) events = static_cast<uint16_t>((events & ~kLeft) | (c & kLeft));
  if (c & kRight) events = static_cast<uint16_t>((events & ~kRight) | (c & kRight));
  return events;
}

void MouseEventHandler(const mouse_driver::HandlerRegisters& regs) {
  if (MouseState.busy.exchange(true)) return;  // the call is lost
  uint16_t events = MouseState.events.load();
  // A failed exchange reloads `events`, so the merge is redone on the newer word.
  while (!MouseState.events.compare_exchange_weak(events, RecordMouseEvents(events, regs.ax))) {
  }
  MouseState.x = static_cast<int16_t>(regs.cx);
  MouseState.y = static_cast<int16_t>(regs.dx);
  MouseState.busy = false;
}

void MouseStart() {
  trace::Event("mouse start");
  CallDriver(0x07, 0, static_cast<uint16_t>(GetMaxX()));
  CallDriver(0x08, 0, static_cast<uint16_t>(GetMaxY()));
  machine::FarPointer handler = mouse_driver::HandlerAddress(MouseEventHandler);
  CallDriver(0x0C, kAllFiveEvents, handler.offset, handler.segment);
  // Cleared last, so an event that came while registering is dropped.
  MouseState.events = 0;
}

void MouseShow() {
  trace::Event("mouse show");
  CallDriver(0x01);
}

void MouseHide() {
  trace::Event("mouse hide");
  CallDriver(0x02);
}

void MouseOff() {
  trace::Event("mouse off");
  CallDriver(0x02);
  CallDriver(0x00);
}
