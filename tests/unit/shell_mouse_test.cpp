// The mouse as the program sees it: what MouseEventHandler records in
// MouseState, through the driver model that the backends feed.
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "shell/mouse.h"

namespace {

TEST(ShellMouse, EachButtonReplacesOnlyItsOwnBits) {
  const struct {
    uint16_t before, call, after;
  } cases[] = {
      {0x00, MouseMoved, MouseMoved},
      {LeftPressed, MouseMoved, LeftPressed | MouseMoved},  // a move keeps the buttons
      {MouseMoved | RightPressed, LeftPressed, LeftPressed | RightPressed},  // bit 0 from the call
      {LeftPressed, LeftReleased, LeftReleased},  // a release clears the press
      {LeftReleased | RightReleased, RightPressed, LeftReleased | RightPressed},
      {RightPressed, LeftPressed | MouseMoved, RightPressed | LeftPressed | MouseMoved},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RecordMouseEvents(c.before, c.call), c.after) << c.before << " + " << c.call;
}

TEST(ShellMouse, TheDriverReachesMouseStateFromStartToOff) {
  machine::Reset();
  MouseStart();
  EXPECT_EQ(MouseState.events, 0);
  mouse_driver::PointerMoved(100, 700);  // the range is the screen
  EXPECT_EQ(MouseState.events, MouseMoved);
  EXPECT_EQ(MouseState.x, 100);
  EXPECT_EQ(MouseState.y, 479);

  // A press and a release before the reader looks leave the release only.
  MouseState.events = 0;
  mouse_driver::ButtonEvent(mouse_driver::kLeft, true);
  mouse_driver::ButtonEvent(mouse_driver::kLeft, false);
  EXPECT_EQ(MouseState.events, LeftReleased);

  EXPECT_FALSE(mouse_driver::CursorShown());
  MouseShow();
  EXPECT_TRUE(mouse_driver::CursorShown());
  MouseHide();
  EXPECT_FALSE(mouse_driver::CursorShown());

  // Off: the driver is reset and calls no one.
  MouseOff();
  MouseState.events = 0;
  mouse_driver::ButtonEvent(mouse_driver::kRight, true);
  EXPECT_EQ(MouseState.events, 0);
  mouse_driver::ButtonEvent(mouse_driver::kRight, false);

  // On again: the handler and the range are set anew.
  MouseStart();
  mouse_driver::PointerMoved(639, 0);
  EXPECT_EQ(MouseState.events, MouseMoved);
  EXPECT_EQ(MouseState.x, 639);
  MouseOff();
}

TEST(ShellMouse, ACallWhileTheHandlerIsBusyIsLost) {
  machine::Reset();
  MouseStart();
  MouseState.busy = true;
  mouse_driver::PointerMoved(5, 5);
  EXPECT_EQ(MouseState.events, 0);
  MouseState.busy = false;
  MouseOff();
}

}  // namespace
