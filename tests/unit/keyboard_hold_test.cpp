#include <gtest/gtest.h>

#include <cstdint>

#include "platform/backend.h"
#include "platform/backend/sdl_keys.h"
#include "platform/keyboard.h"

namespace {

// A backend whose clock moves only with the waits, and which lets the held
// key up at a given time, as a hand would.
struct HandClock {
  static inline uint64_t now = 0;
  static inline uint64_t release_at = 0;
  static inline uint8_t code = 0;
  static void Sleep(uint32_t ms) {
    now += ms;
    if (release_at && now >= release_at) {
      keyboard::KeyUp(code);
      release_at = 0;
    }
  }
  static void Poll() { Sleep(1); }
  static void Block() { FAIL() << "no key wait expected"; }
  static uint64_t Now() { return now; }
  static void Shutdown() {}
};

class KeyboardHold : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = backend::Current();
    backend::Install(
        {HandClock::Sleep, HandClock::Poll, HandClock::Block, HandClock::Now, HandClock::Shutdown});
    HandClock::now = 1000;
    HandClock::release_at = 0;
    keyboard::Clear();
  }
  void TearDown() override {
    keyboard::Clear();
    backend::Install(saved_);
  }
  // Presses code now, lets it up after down_ms (0: never), and asks whether it
  // is held for hold_ms; returns the answer and how long the question took.
  bool Hold(uint8_t code, uint64_t down_ms, uint32_t hold_ms, uint64_t& took_ms) {
    keyboard::KeyDown(code);
    HandClock::code = code;
    HandClock::release_at = down_ms ? HandClock::now + down_ms : 0;
    uint64_t start = HandClock::now;
    bool held = keyboard::HeldFor(code, hold_ms);
    took_ms = HandClock::now - start;
    return held;
  }

 private:
  backend::Ops saved_{};
};

TEST_F(KeyboardHold, ALongPressIsToldFromATap) {
  const struct {
    uint64_t down_ms;  // 0: still down
    bool held;
    uint64_t took_ms;  // a long press is seen at once, a tap when it ends
  } kCases[] = {
      {0, true, 3000},     {5000, true, 3000}, {3010, true, 3000},
      {2990, false, 2990}, {1, false, 10},     {400, false, 400},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.down_ms);
    uint64_t took = 0;
    EXPECT_EQ(Hold(27, c.down_ms, 3000, took), c.held);
    EXPECT_EQ(took, c.took_ms);
    keyboard::KeyUp(27);
  }
}

TEST_F(KeyboardHold, OnlyTheLastKeyDownIsFollowed) {
  keyboard::KeyDown(27);
  HandClock::Sleep(500);
  EXPECT_EQ(keyboard::HeldMs(27), 500u);
  keyboard::KeyDown('0');  // another key: the first one's hold ends
  HandClock::Sleep(200);
  EXPECT_EQ(keyboard::HeldMs(27), 0u);
  EXPECT_EQ(keyboard::HeldMs('0'), 200u);
  keyboard::KeyUp(27);  // a key not followed coming up changes nothing
  EXPECT_EQ(keyboard::HeldMs('0'), 200u);
  keyboard::KeyUp('0');
  EXPECT_EQ(keyboard::HeldMs('0'), 0u);
  // A key that is up is not waited for.
  uint64_t before = HandClock::now;
  EXPECT_FALSE(keyboard::HeldFor('0', 3000));
  EXPECT_EQ(HandClock::now, before);
}

TEST_F(KeyboardHold, TheWaitLeavesTheKeysRepeatsInTheBuffer) {
  keyboard::PushCode(27);
  keyboard::PushCode(27);
  uint64_t took = 0;
  EXPECT_TRUE(Hold(27, 0, 3000, took));
  EXPECT_EQ(keyboard::CodesWaiting(), 2);
}

// The window reports a key by the code the program reads for it, so a held
// key is the same to the keyboard model in the window and in the harness.
TEST(SdlKeys, AHeldKeyIsReportedByTheCodeItTypes) {
  sdl_keys::Modifiers none, shift, num_lock;
  shift.shift = true;
  num_lock.num_lock = true;
  const struct {
    const char* key;
    const sdl_keys::Modifiers& modifiers;
    int code;
  } kCases[] = {
      {"Escape", none, 27},
      {"0", none, '0'},
      {"O", none, 'o'},
      {"O", shift, 'O'},
      {"Keypad 0", num_lock, '0'},
      {"Return", none, 13},
      {"Up", none, 0},
      {"Keypad 0", none, 0},
      {"F11", none, 0},
      {"Left Shift", none, 0},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(sdl_keys::HeldCode(sdl_keys::ScancodeFromName(c.key), c.modifiers), c.code) << c.key;
}

}  // namespace
