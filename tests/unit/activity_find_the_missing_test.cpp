// The grid game's pure logic: where its places and ring stand, which places
// the draw hides, and where each key moves the cursor.
#include <gtest/gtest.h>

#include <algorithm>

#include "activities/find_the_missing.h"
#include "platform/keyboard.h"
#include "platform/timing.h"

namespace {

using find_the_missing::GridCorner;
using find_the_missing::HideTargets;
using find_the_missing::kGridCount;
using find_the_missing::MoveCursor;
using find_the_missing::RingCentre;

TEST(FindTheMissing, PlacesRunRightToLeftAndTheRingSitsOnTheirCorner) {
  const struct {
    int place;
    int16_t picture;
    int x, y, ring_x, ring_y;
  } cases[] = {
      {1, 7, 490, 1, 518, 17},  {2, 45, 330, 1, 358, 17},   {3, 1, 170, 1, 198, 17},
      {4, 3, 10, 1, 38, 17},    {5, 7, 490, 101, 518, 117}, {8, 7, 10, 101, 38, 117},
      {1, 2, 490, 1, 548, 17},  // picture 2 puts the ring 30 pixels further right
      {8, 2, 10, 101, 68, 117},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "place " << c.place << " picture " << c.picture);
    EXPECT_EQ(GridCorner(c.place).x, c.x);
    EXPECT_EQ(GridCorner(c.place).y, c.y);
    EXPECT_EQ(RingCentre(c.place, c.picture).x, c.ring_x);
    EXPECT_EQ(RingCentre(c.place, c.picture).y, c.ring_y);
  }
}

TEST(FindTheMissing, ThreeDifferentPlacesAreHiddenAndTheSecondRowMoreOften) {
  constexpr int kGames = 20000;
  int hidden_at[kGridCount + 1] = {};
  timing::SeedRandom(99);
  for (int game = 0; game < kGames; ++game) {
    int16_t lower[kGridCount + 1] = {0, 11, 12, 13, 14, 15, 16, 17, 18};
    HideTargets(lower);
    int hidden = 0;
    for (int i = 1; i <= kGridCount; ++i) {
      if (lower[i] == find_the_missing::kHiddenTarget) {
        ++hidden;
        ++hidden_at[i];
      } else {
        ASSERT_EQ(lower[i], 10 + i) << "a place that is not hidden keeps its picture";
      }
    }
    ASSERT_EQ(hidden, 3) << "game " << game;
    ASSERT_EQ(lower[0], 0) << "nothing is written before place 1";
  }
  // Only the first draw of each target is even; a place drawn twice is drawn
  // again from places 5..8. Expected: about 1.32 of the 3 targets in the
  // first row, that is about 3300 a place there against about 4200 below.
  const int* first_row = hidden_at + 1;
  const int* second_row = hidden_at + 5;
  const int most_above = *std::max_element(first_row, first_row + 4);
  const int fewest_below = *std::min_element(second_row, second_row + 4);
  EXPECT_GT(*std::min_element(first_row, first_row + 4), kGames / 8) << "every place can be hidden";
  EXPECT_LT(most_above + 400, fewest_below);
  int above = 0;
  for (int i = 0; i < 4; ++i) above += first_row[i];
  EXPECT_NEAR(static_cast<double>(above) / (3.0 * kGames), 0.44, 0.01);
}

TEST(FindTheMissing, KeysMoveTheCursorWithinTheGrid) {
  const uint8_t kRight = ScanRight, kLeft = ScanLeft, kUp = ScanUp, kDown = ScanDown;
  // clang-format off
  const struct {
    int cursor;
    uint8_t key;
    int after;
  } cases[] = {
      // Left runs up the numbers, Right down them, each stopping at the ends.
      {1, kLeft, 2}, {4, kLeft, 5}, {7, kLeft, 8}, {8, kLeft, 8},
      {2, kRight, 1}, {5, kRight, 4}, {1, kRight, 1},
      // Up only from the second row, Down only from the first.
      {5, kUp, 1}, {8, kUp, 4}, {4, kUp, 4}, {1, kUp, 1},
      {1, kDown, 5}, {4, kDown, 8}, {5, kDown, 5}, {8, kDown, 8},
      // Other keys leave it; a letter with an arrow's code moves like the arrow.
      {3, KeyEnter, 3}, {3, KeyEsc, 3}, {3, ' ', 3}, {3, 0, 3},
      {3, 'K', 4}, {3, 'M', 2},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.cursor << " key " << int{c.key});
    EXPECT_EQ(MoveCursor(c.cursor, c.key), c.after);
  }
}

}  // namespace
