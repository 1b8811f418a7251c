/*
 * Answers the INT 33h functions from one driver record and turns the backend's pointer and button
 * events into handler calls. Int33 sets ranges, cursor level and handler; PointerMoved and
 * ButtonEvent update the same record first and then go through Notify, so a handler sees the new
 * state. A handler travels as a far address: HandlerAddress must give one out before function 0Ch
 * can find it again.
 */
#include "platform/mouse_driver.h"

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/machine.h"

namespace mouse_driver {
namespace {

struct DriverState {
  int cursor_level = -1;  // shown while 0, as the driver counts show/hide calls
  int x_min = 0, x_max = 639, y_min = 0, y_max = 199;
  int x = 320, y = 100;
  uint16_t buttons = 0;
  uint16_t event_mask = 0;
  EventHandler handler = nullptr;
} driver;

// The handlers given far addresses, in order: the n-th at offset 4n of the
// table's own far segment (whose offset 0 is the table, as every block the
// machine model knows).
struct HandlerTable {
  // Entries are only appended, since an address given out encodes its place in the list.
  std::vector<EventHandler> handlers;
  uint16_t segment = 0;
} table;

constexpr uint16_t kHandlerStride = 4;

// Undoes HandlerAddress: offset 4 gives index 0, offset 8 index 1. Offset 0 is the table itself,
// and an offset such as 6 lies between two entries; both give nullptr.
EventHandler HandlerAt(machine::FarPointer address) {
  if (table.segment == 0 || address.segment != table.segment || address.offset == 0 ||
      address.offset % kHandlerStride != 0)
    return nullptr;
  size_t n = address.offset / kHandlerStride - 1u;
  return n < table.handlers.size() ? table.handlers[n] : nullptr;
}

void Notify(uint16_t events) {
  events &= driver.event_mask;
  if (!events || !driver.handler) return;
  HandlerRegisters regs{events, driver.buttons, static_cast<uint16_t>(driver.x),
                        static_cast<uint16_t>(driver.y)};
  driver.handler(regs);
}

// Position and held buttons outlive the reset; ranges, cursor level, event mask and handler go
// back to their defaults.
void ResetDriver() {
  DriverState fresh;
  fresh.x = driver.x;
  fresh.y = driver.y;
  fresh.buttons = driver.buttons;
  driver = fresh;
}

// Functions 7 and 8: the range is CX..DX as signed words, either way round;
// the pointer is moved into it.
void SetRange(const machine::Registers& regs, int& min, int& max, int& position) {
  // Read as signed, so CX = 0FFFFh counts as -1 and not as 65535.
  const int16_t cx = static_cast<int16_t>(regs.cx), dx = static_cast<int16_t>(regs.dx);
  min = std::min(cx, dx);
  max = std::max(cx, dx);
  position = std::clamp(position, min, max);
}

}  // namespace

void Int33(machine::Registers& regs) {
  switch (regs.ax) {
    case 0x00:
      ResetDriver();
      regs.ax = 0xFFFF;
      regs.bx = 2;
      break;
    case 0x01:
      // Showing stops at 0, while hiding goes down without such a stop: after two hides from 0,
      // two shows are needed.
      if (driver.cursor_level < 0) ++driver.cursor_level;
      break;
    case 0x02:
      --driver.cursor_level;
      break;
    case 0x07:
      SetRange(regs, driver.x_min, driver.x_max, driver.x);
      break;
    case 0x08:
      SetRange(regs, driver.y_min, driver.y_max, driver.y);
      break;
    case 0x0C:
      driver.event_mask = regs.cx;
      driver.handler = HandlerAt({regs.es, regs.dx});
      break;
    default:
      break;
  }
}

machine::FarPointer HandlerAddress(EventHandler handler) {
  if (table.segment == 0) table.segment = machine::FarAddress(&table).segment;
  auto known = std::find(table.handlers.begin(), table.handlers.end(), handler);
  // Inserting may move the list's storage, so the iterator is taken anew from insert before the
  // index is worked out.
  if (known == table.handlers.end()) known = table.handlers.insert(known, handler);
  auto n = static_cast<uint16_t>(known - table.handlers.begin() + 1);
  return {table.segment, static_cast<uint16_t>(n * kHandlerStride)};
}

void PointerMoved(int x, int y) {
  x = std::clamp(x, driver.x_min, driver.x_max);
  y = std::clamp(y, driver.y_min, driver.y_max);
  // Compared after clamping, so pushing on against an edge raises no event.
  if (x == driver.x && y == driver.y) return;
  driver.x = x;
  driver.y = y;
  Notify(0x01);
}

void ButtonEvent(Button button, bool pressed) {
  uint16_t bit = button == kLeft ? 1 : 2;
  bool was = driver.buttons & bit;
  // A repeated press or release changes nothing and is not reported.
  if (was == pressed) return;
  driver.buttons = pressed ? (driver.buttons | bit) : (driver.buttons & ~bit);
  uint16_t event = button == kLeft ? (pressed ? 0x02 : 0x04) : (pressed ? 0x08 : 0x10);
  Notify(event);
}

void PollIdle() {
  backend::PollIdle();
}

bool CursorShown() {
  return driver.cursor_level >= 0;
}

void CurrentPosition(int& x, int& y) {
  x = driver.x;
  y = driver.y;
}

void Reset() {
  driver = DriverState{};
  table = HandlerTable{};  // the machine's far addresses start again too
}

}  // namespace mouse_driver
