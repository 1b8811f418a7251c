/*
 * Drives an emulated PC as a program of its time would: registers go to Intr with an interrupt
 * number, and answers come back in the same registers. Segment and offset pairs stand for native
 * pointers and functions, and a pair that was handed out must lead back to the same thing when
 * handed in. The machine's state is global, so each test begins with Reset. Callbacks are plain
 * functions and leave what they saw in variables outside the tests.
 */
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace {

const uint8_t kTable[1024] = {1, 2, 3};

TEST(Machine, FontVectorIsSavedSetAndPutBack) {
  machine::Reset();
  machine::Registers r;
  r.ax = 0x1130;
  machine::Intr(0x10, r);
  // The font vector comes back in es:bp and is kept for the restore below.
  machine::FarPointer saved{r.es, r.bp};
  const uint8_t* bios = machine::UpperFont();

  machine::FarPointer table = machine::FarAddress(kTable);
  machine::Registers set;
  set.ax = 0x1120;
  set.es = table.segment;
  set.bp = table.offset;
  machine::Intr(0x10, set);
  // Compares addresses, not contents: the pair must lead back to this very array, not to a copy.
  EXPECT_EQ(machine::UpperFont(), kTable);

  set.es = saved.segment;
  set.bp = saved.offset;
  machine::Intr(0x10, set);
  EXPECT_EQ(machine::UpperFont(), bios);
  EXPECT_EQ(machine::FarAddress(kTable), table);  // the same block, the same address
}

int irq_calls = 0;
void CountIrq() {
  ++irq_calls;
}

TEST(Machine, HardwareLinesReachTheirVectorOnlyWhenUnmasked) {
  machine::Reset();
  irq_calls = 0;
  machine::SetIntVec(0x0F, CountIrq);
  uint8_t mask = machine::PortIn(0x21);
  // A set bit in the mask blocks its line, and 0x80 is bit 7. The other bits are kept as they were
  // read.
  machine::PortOut(0x21, mask | 0x80);
  machine::RaiseIrq(7);
  EXPECT_EQ(irq_calls, 0);
  machine::PortOut(0x21, mask & ~0x80);
  machine::RaiseIrq(7);
  // One call, not two: the interrupt raised while the line was masked was dropped, not held back
  // until now.
  EXPECT_EQ(irq_calls, 1);
  machine::RaiseIrq(9);  // no such line
  EXPECT_EQ(irq_calls, 1);
}

uint8_t last_out = 0;
uint8_t DeviceIn(uint16_t port) {
  // Echoes the low byte of the port, so 0x22A reads as 0x2A. An offset from the device's first
  // port would have read as 0x0A.
  return static_cast<uint8_t>(port & 0xFF);
}
void DeviceOut(uint16_t, uint8_t value) {
  last_out = value;
}

TEST(Machine, PortsGoToTheirDeviceAndUnclaimedOnesFloat) {
  machine::Reset();
  EXPECT_EQ(machine::PortIn(0x22A), 0xFF);
  machine::AttachPortDevice({0x220, 0x22F, DeviceIn, DeviceOut});
  EXPECT_EQ(machine::PortIn(0x22A), 0x2A);
  machine::PortOut(0x22C, 0xD1);
  EXPECT_EQ(last_out, 0xD1);
  // The device is named by the first port of its range.
  machine::DetachPortDevice(0x220);
  EXPECT_EQ(machine::PortIn(0x22A), 0xFF);
}

std::vector<mouse_driver::HandlerRegisters> mouse_calls;
void RecordMouse(const mouse_driver::HandlerRegisters& r) {
  mouse_calls.push_back(r);
}

TEST(MouseDriver, HandlerGetsTheMaskedEventsWithinTheRange) {
  machine::Reset();
  mouse_calls.clear();
  machine::Registers r;
  // Function 7 sets the horizontal range and function 8 the vertical one, with the least value in
  // cx and the greatest in dx.
  r.ax = 7, r.cx = 0, r.dx = 639;
  machine::Intr(0x33, r);
  r = {};
  r.ax = 8, r.cx = 0, r.dx = 479;
  machine::Intr(0x33, r);
  machine::FarPointer h = mouse_driver::HandlerAddress(RecordMouse);
  r = {};
  // Function 0x0C installs the handler at es:dx. The mask 31 is 1+2+4+8+16: movement, then press
  // and release of the left and of the right button.
  r.ax = 0x0C, r.cx = 31, r.es = h.segment, r.dx = h.offset;
  machine::Intr(0x33, r);

  mouse_driver::PointerMoved(700, 300);  // clamped to the range
  mouse_driver::ButtonEvent(mouse_driver::kLeft, true);
  mouse_driver::ButtonEvent(mouse_driver::kLeft, false);
  ASSERT_EQ(mouse_calls.size(), 3u);
  EXPECT_EQ(mouse_calls[0].ax, 0x01);
  EXPECT_EQ(mouse_calls[0].cx, 639);
  EXPECT_EQ(mouse_calls[0].dx, 300);
  EXPECT_EQ(mouse_calls[1].ax, 0x02);
  // bx holds the buttons that are down, with bit 0 for the left one.
  EXPECT_EQ(mouse_calls[1].bx, 1);
  EXPECT_EQ(mouse_calls[2].ax, 0x04);

  EXPECT_FALSE(mouse_driver::CursorShown());
  r = {};
  r.ax = 1;
  machine::Intr(0x33, r);
  EXPECT_TRUE(mouse_driver::CursorShown());

  r = {};
  r.ax = 0;  // reset: handler gone, cursor hidden
  machine::Intr(0x33, r);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_FALSE(mouse_driver::CursorShown());
  mouse_driver::ButtonEvent(mouse_driver::kRight, true);
  // Still the three calls from before the reset, though the right button was in the old mask.
  EXPECT_EQ(mouse_calls.size(), 3u);
  mouse_driver::ButtonEvent(mouse_driver::kRight, false);
}

TEST(MouseDriver, OnlyAnAddressTheDriverGaveOutInstallsAHandler) {
  machine::Reset();
  mouse_calls.clear();
  const machine::FarPointer given = mouse_driver::HandlerAddress(RecordMouse);
  // Asking again for the same function must give the same pair, not use up a new one.
  EXPECT_EQ(mouse_driver::HandlerAddress(RecordMouse), given);
  const uint8_t block[4] = {};
  // Near misses: the address of plain data, then the given pair with its offset set to 0, its
  // offset moved by 4, and its segment moved by 1. Each is tried with a press and a release, which
  // would reach RecordMouse if it had been installed.
  for (machine::FarPointer other :
       {machine::FarAddress(block), machine::FarPointer{given.segment, 0},
        machine::FarPointer{given.segment, static_cast<uint16_t>(given.offset + 4)},
        machine::FarPointer{static_cast<uint16_t>(given.segment + 1), given.offset}}) {
    machine::Registers r;
    r.ax = 0x0C, r.cx = 31, r.es = other.segment, r.dx = other.offset;
    machine::Intr(0x33, r);
    mouse_driver::ButtonEvent(mouse_driver::kLeft, true);
    mouse_driver::ButtonEvent(mouse_driver::kLeft, false);
  }
  EXPECT_TRUE(mouse_calls.empty());
}

}  // namespace
