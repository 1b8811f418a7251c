// The pacing service on a clock of the test's own: a paced loop lasts what
// its steps add up to, to the millisecond, however late a wait ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/backend.h"
#include "platform/pacing.h"

namespace {

struct TestClock {
  static inline uint64_t now_ms = 0;
  static inline uint32_t late_ms = 0;  // the next wait ends this much late
  static inline std::vector<uint32_t> waits;
  static void Sleep(uint32_t ms) {
    waits.push_back(ms);
    now_ms += ms + late_ms;
    late_ms = 0;
  }
  static void Nothing() {}
  static uint64_t Now() { return now_ms; }
};

TEST(Pacing, ALoopLastsWhatItsStepsAddUpTo) {
  struct Case {
    uint32_t cost_us;
    int steps;
    uint32_t first_wait_late_ms;
    uint64_t lasts_ms;
    std::vector<uint32_t> waits;  // empty: not checked one by one
  } cases[] = {
      // A millisecond and a half a step: whole milliseconds, one or two.
      {1500, 6, 0, 9, {1, 2, 1, 2, 1, 2}},
      // Costs below a millisecond add up across steps.
      {300, 100, 0, 30, {}},
      // A frame a step, the first wait 10 ms late: the next steps make it up.
      {pacing::kFrameUs, 6, 10, 100, {16, 7, 17, 16, 17, 17}},
      // Later than the whole loop: nothing more is waited.
      {1000, 5, 50, 51, {1}},
  };
  const backend::Ops saved = backend::Current();
  backend::Install({TestClock::Sleep, TestClock::Nothing, TestClock::Nothing, TestClock::Now,
                    TestClock::Nothing});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cost_us);
    TestClock::now_ms = 5000;
    TestClock::late_ms = c.first_wait_late_ms;
    TestClock::waits.clear();
    pacing::PaceBegin();
    for (int i = 0; i < c.steps; ++i) pacing::PaceStep(c.cost_us);
    EXPECT_EQ(TestClock::now_ms - 5000, c.lasts_ms);
    const uint64_t waited =
        std::accumulate(TestClock::waits.begin(), TestClock::waits.end(), uint64_t{0});
    EXPECT_EQ(waited + c.first_wait_late_ms, c.lasts_ms);
    if (!c.waits.empty()) {
      EXPECT_EQ(TestClock::waits, c.waits);
    }
  }
  backend::Install(saved);
}

}  // namespace
