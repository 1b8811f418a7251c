/*
 * Draws repeatedly from RandomBelow after a fixed seed and checks that results stay within 0 to n
 * - 1, with n of 0 or 1 giving only 0.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/timing.h"

namespace {

TEST(Random, BelowStaysInRangeAndZeroGivesZero) {
  timing::SeedRandom(12345);
  for (int n : {0, 1, 2, 3, 9, 45, 110, 32767}) {
    int lowest = n, highest = -1;
    for (int i = 0; i < 2000; ++i) {
      int r = RandomBelow(n);
      lowest = std::min(lowest, r);
      highest = std::max(highest, r);
    }
    if (n <= 1) {
      EXPECT_EQ(lowest, 0) << n;
      EXPECT_EQ(highest, 0) << n;
    } else if (n <= 110) {
      EXPECT_EQ(lowest, 0) << n;  // every value turns up
      EXPECT_EQ(highest, n - 1) << n;
    } else {
      // 2000 draws cannot cover 32767 values, so only the bounds are checked here.
      EXPECT_GE(lowest, 0) << n;
      EXPECT_LE(highest, n - 1) << n;
    }
  }
}

}  // namespace
