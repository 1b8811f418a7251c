// The finger's gestures and how the pointer module hands them on: to the mouse
// driver model a press at a time, and to a screen's map as keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/pointer.h"

namespace {

using pointer::Button;
using pointer::GestureEvent;

// One step of a finger script: d(own), m(ove), u(p), t(ick) at a time.
struct Step {
  char what;
  // Left at 0 in the tick rows, as is the position: a tick passes on only its time.
  int64_t finger;
  int x, y;
  uint64_t ms;
};

// The presses and releases a script gives, as "L+ L- R+ R-" with positions.
std::string ButtonsOf(const std::vector<Step>& steps) {
  // A fresh recogniser for each script, so no finger is left down from the case before.
  pointer::Gestures g;
  std::vector<GestureEvent> out;
  for (const Step& s : steps) {
    if (s.what == 'd') g.Down(s.finger, s.x, s.y, s.ms, out);
    if (s.what == 'm') g.Move(s.finger, s.x, s.y, s.ms, out);
    if (s.what == 'u') g.Up(s.finger, s.x, s.y, s.ms, out);
    // Time reaches the recogniser only through these calls. A finger held still sends nothing, so
    // its 600 ms can run out only on a tick.
    if (s.what == 't') g.Tick(s.ms, out);
  }
  std::string text;
  for (const GestureEvent& e : out) {
    // Moves are left out, so the wanted texts hold only the changes of the buttons.
    if (e.kind == GestureEvent::kMove) continue;
    if (!text.empty()) text += ' ';
    text += e.button == Button::kLeft ? 'L' : 'R';
    text += e.kind == GestureEvent::kPress ? '+' : '-';
    text += std::to_string(e.x) + "," + std::to_string(e.y);
  }
  return text;
}

// A shift from 100,200 to 105,196 still counts as holding still, while one to 120,200 counts as
// wandering. A tap gives its press and release together, both where it lifts. With two fingers the
// button stays at the first finger's place and is let go only when the second has lifted as well.
TEST(PointerGestures, FingersBecomeButtons) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* buttons;
  } cases[] = {
      {"a tap is a left click where it lifts",
       {{'d', 1, 100, 200, 0}, {'t', 0, 0, 0, 100}, {'u', 1, 103, 201, 150}},
       "L+103,201 L-103,201"},
      {"no press until the finger lifts or is decided",
       {{'d', 1, 100, 200, 0}, {'t', 0, 0, 0, 599}},
       ""},
      {"held still 600 ms: the right button, let go when it lifts",
       {{'d', 1, 100, 200, 0},
        {'m', 1, 105, 196, 300},
        {'t', 0, 0, 0, 600},
        {'u', 1, 105, 196, 900}},
       "R+105,196 R-105,196"},
      {"a finger that wandered is the left button, held",
       {{'d', 1, 100, 200, 0},
        {'m', 1, 120, 200, 300},
        {'t', 0, 0, 0, 600},
        {'u', 1, 130, 200, 900}},
       "L+120,200 L-130,200"},
      {"wandering after the decision changes nothing",
       {{'d', 1, 100, 200, 0},
        {'t', 0, 0, 0, 700},
        {'m', 1, 300, 300, 800},
        {'u', 1, 300, 300, 900}},
       "R+100,200 R-300,300"},
      {"two fingers together: the right button until both lift",
       {{'d', 1, 100, 200, 0},
        {'d', 2, 150, 210, 40},
        {'u', 1, 100, 200, 90},
        {'u', 2, 150, 210, 95}},
       "R+100,200 R-100,200"},
      {"a second finger on a held left button is ignored",
       {{'d', 1, 100, 200, 0},
        {'m', 1, 140, 200, 100},
        {'t', 0, 0, 0, 600},
        {'d', 2, 50, 50, 700},
        {'u', 2, 50, 50, 750},
        {'u', 1, 140, 200, 800}},
       "L+140,200 L-140,200"},
      {"taps one after the other",
       {{'d', 1, 10, 10, 0}, {'u', 1, 10, 10, 50}, {'d', 7, 20, 20, 100}, {'u', 7, 20, 20, 150}},
       "L+10,10 L-10,10 L+20,20 L-20,20"},
      {"a stray lift of an unknown finger is nothing", {{'u', 3, 10, 10, 0}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ButtonsOf(c.steps), c.buttons) << c.name;
}

// A backend whose clock the test moves.
struct TestClock {
  static inline uint64_t now = 0;
  static void Sleep(uint32_t ms) { now += ms; }
  static void Poll() { now += 1; }
  // Fails the test if anything waits for input without a limit, since nothing here would ever wake
  // it.
  static void Block() { FAIL() << "no blocking expected"; }
  static uint64_t Now() { return now; }
  static void Shutdown() {}
};

class PointerModule : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = backend::Current();
    // The test's clock goes in before the resets, so a module that asks for the time from here on
    // gets this one.
    backend::Install(
        {TestClock::Sleep, TestClock::Poll, TestClock::Block, TestClock::Now, TestClock::Shutdown});
    TestClock::now = 1000;
    keyboard::Clear();
    pointer::Reset();
    mouse_driver::Reset();
  }
  void TearDown() override {
    pointer::Reset();
    keyboard::Clear();
    mouse_driver::Reset();
    // Put back last, after the modules have been cleared on the test's clock, so later tests find
    // the real backend.
    backend::Install(saved_);
  }
  // Empties the buffer as it reads, so each call gives only the codes that came since the last
  // one. It reads only while codes are waiting and never blocks.
  std::vector<int> Codes() {
    std::vector<int> codes;
    while (keyboard::CodesWaiting() > 0) codes.push_back(ReadKeyCode());
    return codes;
  }
  backend::Ops saved_{};
};

// The presses the screen's map was asked about, in order.
std::string asked;
// A screen map with both kinds of answer. Left of column 100 it gives 7 at once. Elsewhere it
// gives 0 once the press has lasted 3000 ms, or x if it is let go sooner.
pointer::Keys HoldForZero(Button button, int x, int) {
  asked += button == Button::kLeft ? 'L' : 'R';
  if (x < 100) return {'7'};
  return {'0', 3000, 'x'};
}

TEST_F(PointerModule, APressAndItsReleaseComeInTwoPumps) {
  asked.clear();
  pointer::SetScreenMap({HoldForZero, nullptr});
  // Both fingers come and go before the first pump, so a whole right click is already queued when
  // pumping starts.
  pointer::FingerDown(1, 50, 300);
  pointer::FingerDown(2, 60, 300);
  pointer::FingerUp(1, 50, 300);
  pointer::FingerUp(2, 60, 300);
  EXPECT_TRUE(pointer::Pump());
  EXPECT_TRUE(pointer::Pending()) << "the release waits for the next pump";
  // With a release still queued the module asks to be woken a millisecond later, so the press is
  // seen by itself first.
  EXPECT_EQ(pointer::NextWakeMs(), TestClock::now + 1);
  EXPECT_TRUE(pointer::Pump());
  EXPECT_FALSE(pointer::Pending());
  EXPECT_FALSE(pointer::Pump());
  // The map was asked once, for the press. The release asks for nothing and gives no key.
  EXPECT_EQ(asked, "R");
  EXPECT_EQ(Codes(), std::vector<int>{'7'});
}

// A finger held still becomes a press only after 600 ms. Lifting at 3500 still gives the 3000 ms
// key, so the hold is counted from when the finger came down: counted from the press, it would be
// 2900 and too short.
TEST_F(PointerModule, AHeldPressGivesItsKeyOnlyOnceItHasLasted) {
  struct Case {
    const char* name;
    uint64_t lift_after_ms;  // 0: a mouse button instead of a finger, let go at 500
    std::vector<int> codes;
  } cases[] = {
      {"a finger held 3 s", 3500, {'0'}},
      {"a finger held 2 s: the short key", 2000, {'x'}},
      {"a mouse button let go at once", 0, {'x'}},
  };
  for (const Case& c : cases) {
    pointer::Reset();
    keyboard::Clear();
    pointer::SetScreenMap({HoldForZero, nullptr});
    // Sets the clock back to 1000 for each case and keeps that as the start.
    const uint64_t start = TestClock::now = 1000;
    const uint64_t lift = start + (c.lift_after_ms ? c.lift_after_ms : 500);
    if (c.lift_after_ms)
      pointer::FingerDown(1, 300, 300);
    else
      pointer::MouseButton(Button::kLeft, true);
    // The backend wakes when the module asks, and when the finger lifts.
    while (TestClock::now < lift) {
      // Jumps to the time the module asked for. The inner max moves at least a millisecond, so the
      // loop can't stand still on a wake time already past. The outer min stops at the lift, so
      // the jump can't pass over it.
      TestClock::now = std::min(lift, std::max(TestClock::now + 1, pointer::NextWakeMs()));
      if (TestClock::now == lift) {
        if (c.lift_after_ms)
          pointer::FingerUp(1, 300, 300);
        else
          pointer::MouseButton(Button::kLeft, false);
      }
      // Two pumps, because a press and its release never come in the same one.
      pointer::Pump();
      pointer::Pump();
    }
    EXPECT_EQ(Codes(), c.codes) << c.name;
  }
}

pointer::Keys PadOnlyB(pointer::Pad button) {
  // The hold has no short key here, so letting go early would have none to give.
  if (button == pointer::Pad::kB) return {KeyEsc, 3000};
  return {'5'};
}

TEST_F(PointerModule, ThePadGivesKeysByDefaultOrAsTheScreenSays) {
  EXPECT_FALSE(pointer::PadUsed());
  // The pad needs no pump for a key that is due at once: the codes are read below without one.
  pointer::PadButton(pointer::Pad::kDown, true);
  pointer::PadButton(pointer::Pad::kDown, false);
  pointer::PadButton(pointer::Pad::kStart, true);
  pointer::PadButton(pointer::Pad::kB, true);
  EXPECT_TRUE(pointer::PadUsed());
  // Down is an extended key and gives a zero and then its scan code. Its release adds nothing.
  EXPECT_EQ(Codes(), (std::vector<int>{0, ScanDown, KeyEnter, KeyEsc}));

  pointer::SetScreenMap({nullptr, PadOnlyB});
  pointer::PadButton(pointer::Pad::kA, true);
  pointer::PadButton(pointer::Pad::kB, true);
  // One millisecond short of the 3000 that B asks for, so the pump must find only the 5 from the
  // other button.
  TestClock::now += 2999;
  pointer::Pump();
  EXPECT_EQ(Codes(), std::vector<int>{'5'}) << "B not yet held long enough";
  // Now exactly 3000 have passed, and that is enough: the limit itself counts as held.
  TestClock::now += 1;
  pointer::Pump();
  EXPECT_EQ(Codes(), std::vector<int>{KeyEsc});
  pointer::PadButton(pointer::Pad::kB, false);
  // B has already given its key while held, so letting it go adds no second one.
  EXPECT_EQ(Codes(), std::vector<int>{});
}

}  // namespace
