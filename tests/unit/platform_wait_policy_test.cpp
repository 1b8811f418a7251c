// The window's and the page's wait policy on a clock of the test's own, with
// hooks that record what a wait asks the browser for: on a still screen no
// timer shorter than the time to the next thing due.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/audio.h"
#include "platform/backend/wait_policy.h"
#include "platform/graph.h"
#include "platform/machine.h"

namespace {

using std::chrono::milliseconds;
using wait_policy::Clock;

// The browser as the hooks see it: a clock that moves only by the waits, and
// one input coming at input_at.
struct Page {
  static inline Clock::time_point now{};
  static inline Clock::time_point input_at = Clock::time_point::max();
  static inline bool input_waiting = false;
  static inline int inputs = 0;             // come so far
  static inline int wake_ms = -1;           // what input_wake_ms answers
  static inline std::vector<int> timeouts;  // asked of await_input, in ms
  static inline std::vector<int> naps;      // asked of nap, in ms
  static inline int presents = 0;

  static Clock::time_point Now() { return now; }
  static bool Present(bool) {
    ++presents;
    return true;
  }
  static bool AwaitInput(int timeout_ms) {
    timeouts.push_back(timeout_ms);
    if (timeout_ms < 0 && input_at == Clock::time_point::max()) {
      ADD_FAILURE() << "a wait with no bound and no input to come";
      return false;
    }
    Clock::time_point until = timeout_ms < 0 ? input_at : now + milliseconds(timeout_ms);
    if (input_at <= until) {
      now = input_at;
      input_at = Clock::time_point::max();
      input_waiting = true;
      ++inputs;
      return true;
    }
    now = until;
    return false;
  }
  static void Nap(Clock::duration d) {
    naps.push_back(static_cast<int>(std::chrono::duration_cast<milliseconds>(d).count()));
    now += d;
  }
  static bool TakeInput() {
    bool was = input_waiting;
    input_waiting = false;
    return was;
  }
  static void Upkeep() {}
  static int WakeMs() { return wake_ms; }
};

constexpr wait_policy::Hooks kPageHooks{Page::Present,   Page::AwaitInput, Page::Nap,
                                        Page::TakeInput, Page::Upkeep,     nullptr,
                                        Page::WakeMs};

class WaitPolicy : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Reset();
    audio::Reset();
    Page::now = Clock::time_point{} + std::chrono::hours(1);
    Page::input_at = Clock::time_point::max();
    Page::input_waiting = false;
    Page::inputs = 0;
    Page::wake_ms = -1;
    Page::timeouts.clear();
    Page::naps.clear();
    Page::presents = 0;
    wait_policy::Tuning tuning;
    tuning.spin_last_stretch = false;
    tuning.still_polls_wait = true;
    tuning.now = Page::Now;
    wait_policy::Start(kPageHooks, tuning);
  }
  void TearDown() override { machine::Reset(); }
  static void InputIn(int ms) { Page::input_at = Page::now + milliseconds(ms); }
};

void TickHandler() {}

TEST_F(WaitPolicy, AStillScreenWaitsForTheNextEventAlone) {
  // A blocked wait: shown once, then one wait with nothing but the input to
  // end it, or the bound the backend gives (a finger the pointer decides on).
  for (int wake_ms : {-1, 900}) {
    SCOPED_TRACE(wake_ms);
    SetUp();
    Page::wake_ms = wake_ms;
    InputIn(5000);
    wait_policy::BlockForInput();
    EXPECT_EQ(Page::presents, 1);
    const std::vector<int> want = wake_ms < 0 ? std::vector<int>{-1} : std::vector<int>(6, 900);
    EXPECT_EQ(Page::timeouts, want);
  }
  // A sleep naps its whole length at once.
  SetUp();
  wait_policy::Sleep(500);
  EXPECT_EQ(Page::naps, std::vector<int>{500});
}

TEST_F(WaitPolicy, APollLoopWaitsForInputUnlessTimeOrTheScreenCanChangeIt) {
  enum Between { kNothing, kReadsTheClock, kDraws, kTickHandler };
  struct Case {
    Between between;
    bool waits_for_input;  // else paced by display frames
  } cases[] = {
      {kNothing, true},         // waiting for a click
      {kReadsTheClock, false},  // a time-out of its own
      {kDraws, false},          // a blink
      {kTickHandler, false},    // interrupt time may change what it sees
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    SetUp();
    if (c.between == kTickHandler) machine::SetIntVec(0x1C, TickHandler);
    InputIn(1000);
    for (int i = 0; i < 200 && Page::inputs == 0; ++i) {
      if (c.between == kReadsTheClock) wait_policy::NowMs();
      if (c.between == kDraws) PutPixel(0, 0, static_cast<uint16_t>(i % 2));
      wait_policy::PollIdle();
    }
    if (c.waits_for_input) {
      // The first poll after a wait returns at once; the next waits.
      EXPECT_EQ(Page::timeouts, std::vector<int>{-1});
    } else {
      ASSERT_GE(Page::timeouts.size(), 50u);
      for (int t : Page::timeouts) EXPECT_TRUE(t >= 16 && t <= 17) << t;
    }
    machine::SetIntVec(0x1C, nullptr);
  }
}

}  // namespace
