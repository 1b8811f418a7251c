// The question generators of activities 1 to 4, over many draws: the rules no
// single screen shows.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "activities/biggest_or_smallest.h"
#include "activities/levels.h"
#include "activities/matching_sectors.h"
#include "activities/reading_the_dial.h"
#include "platform/timing.h"

namespace {

// Several tests compare whole sets of seen values, which needs enough draws for the rare ones to
// appear.
constexpr int kDraws = 20000;

TEST(SizesQuestion, RightStepIsStrictlyTheExtremeAndExcludedPicturesNeverCome) {
  for (int16_t mode : {sizes::kBiggest, sizes::kSmallest}) {
    SCOPED_TRACE(mode == sizes::kBiggest ? "biggest" : "smallest");
    timing::SeedRandom(7);
    std::set<int> pictures, right_places, right_steps, other_steps;
    for (int i = 0; i < kDraws; ++i) {
      const sizes::SizesQuestion q = sizes::MakeSizesQuestion(mode, LevelMiddle);
      pictures.insert(q.PictureNumber);
      right_places.insert(q.RightAnswer);
      const int right = q.AnswerValues[q.RightAnswer];
      right_steps.insert(right);
      for (int p = 1; p <= 4; ++p) {
        if (p == q.RightAnswer) continue;
        other_steps.insert(q.AnswerValues[p]);
        // The comparison is strict because a tie would leave two right answers.
        if (mode == sizes::kBiggest)
          ASSERT_GT(right, q.AnswerValues[p]) << "draw " << i;
        else
          ASSERT_LT(right, q.AnswerValues[p]) << "draw " << i;
      }
    }
    // Comparing with the full set works both ways: none of the four excluded pictures may come,
    // and each of the other 41 must.
    std::set<int> allowed;
    for (int n = 1; n <= 45; ++n)
      if (n != 23 && n != 24 && n != 26 && n != 27) allowed.insert(n);
    EXPECT_EQ(pictures, allowed);
    EXPECT_EQ(right_places, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(other_steps, (std::set<int>{2, 3, 4, 5, 6}));
    // The wrong steps span 2..6, so a strictly bigger right one starts at 3 and a strictly smaller
    // one ends at 5. The two ranges mirror each other: step s in one is 8 - s in the other.
    EXPECT_EQ(right_steps, mode == sizes::kBiggest ? (std::set<int>{3, 4, 5, 6, 7})
                                                   : (std::set<int>{1, 2, 3, 4, 5}));
  }
}

TEST(SectorsQuestion, RangesAndWrongSectorsNeverStartWhereTheRightOneDoes) {
  // The widest sector is 8 steps of 30 degrees in the first form and 7 in the second.
  const struct {
    const char* name;
    int16_t width_steps;
    int widest_deg;
  } forms[] = {{"same sector", sectors::kSameWidthSteps, 240},
               {"cut out", sectors::kGapWidthSteps, 210}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    timing::SeedRandom(11);
    std::set<int> right_places, starts, widths, colours, wrong_offsets, wrong_ends;
    for (int i = 0; i < kDraws; ++i) {
      const sectors::SectorsQuestion q =
          sectors::MakeSectorsQuestion(form.width_steps, LevelMiddle);
      right_places.insert(q.RightAnswer);
      const sectors::Sector right = q.Answers[q.RightAnswer];
      ASSERT_EQ(right.start_deg, 30 * q.StartStep);
      ASSERT_EQ(right.end_deg, 30 * (q.StartStep + q.WidthStep));
      starts.insert(right.start_deg);
      widths.insert(right.end_deg - right.start_deg);
      colours.insert(q.SampleColour);
      for (int p = 1; p <= 4; ++p) {
        if (p == q.RightAnswer) continue;
        const sectors::Sector wrong = q.Answers[p];
        // Angles 360 apart point the same way, so the starts are compared after reduction.
        ASSERT_NE(wrong.start_deg % 360, right.start_deg % 360) << "draw " << i;
        ASSERT_LT(wrong.start_deg, wrong.end_deg) << "draw " << i;
        // Both ends are measured from the right sector's start, which makes the expected ranges
        // the same wherever that sector lies.
        wrong_offsets.insert(wrong.start_deg - right.start_deg);
        wrong_ends.insert(wrong.end_deg - right.start_deg);
      }
    }
    std::set<int> all_widths;
    for (int w = 30; w <= form.widest_deg; w += 30) all_widths.insert(w);
    EXPECT_EQ(right_places, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(starts, (std::set<int>{30, 60, 90, 120}));
    EXPECT_EQ(widths, all_widths);
    EXPECT_EQ(colours, (std::set<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(wrong_offsets, (std::set<int>{30, 60, 90}));
    // With starts 30 to 90 degrees on and ends 120 to 330 on, a wrong sector is between 30 and 300
    // degrees wide, so it is neither empty nor a full disc.
    EXPECT_EQ(*wrong_ends.begin(), 120);
    EXPECT_EQ(*wrong_ends.rbegin(), 330);  // with a start of 120: up to 450
  }
}

TEST(DialQuestion, FourDifferentHoursAndEveryHourInEveryPlace) {
  timing::SeedRandom(3);
  // Indexed by place 1 to 4; entry 0 stays empty.
  std::set<int> right_places, hours_at[5];
  for (int i = 0; i < kDraws; ++i) {
    const dial::DialQuestion q = dial::MakeDialQuestion(LevelMiddle);
    right_places.insert(q.RightAnswer);
    std::set<int> hours;
    for (int p = 1; p <= 4; ++p) {
      hours.insert(q.AnswerValues[p]);
      hours_at[p].insert(q.AnswerValues[p]);
    }
    ASSERT_EQ(hours.size(), 4u) << "draw " << i;
  }
  EXPECT_EQ(right_places, (std::set<int>{1, 2, 3, 4}));
  for (int p = 1; p <= 4; ++p) {
    // Twelve distinct whole numbers with 1 as the smallest and 12 as the largest can only be
    // 1..12, so the three checks together prove that each hour came.
    EXPECT_EQ(hours_at[p].size(), 12u) << "place " << p;
    EXPECT_EQ(*hours_at[p].begin(), 1) << "place " << p;
    EXPECT_EQ(*hours_at[p].rbegin(), 12) << "place " << p;
  }
}

TEST(DialQuestion, EveryHandIsANarrowWedgeOnItsHour) {
  // Passed larger angle first, the graphics layer draws the wedge between the
  // two angles once both are reduced modulo 360.
  for (int16_t hour = 1; hour <= 12; ++hour) {
    SCOPED_TRACE(hour);
    const dial::Hand hand = dial::HandFor(hour);
    ASSERT_GT(hand.start_deg, hand.end_deg);
    const int from = hand.end_deg % 360, to = hand.start_deg % 360;
    // A wedge across 0 degrees would fail here: 358 to 362 reduces to 358 and 2, and the larger
    // angle would come first.
    ASSERT_LT(from, to);
    // Hour 3 points at 0 degrees, so its wedge cannot be centred there without crossing zero. It
    // has to lie on one side, and is a degree narrower.
    EXPECT_EQ(to - from, hour == 3 ? 3 : 4);
    // Angles run anticlockwise from three o'clock, hours clockwise from twelve. Hour 12 gives 90 -
    // 360 = -270; % keeps the minus sign in C++, so 360 is added to reach 90.
    const int direction = ((90 - 30 * hour) % 360 + 360) % 360;
    const double middle = (from + to) / 2.0;
    // The tolerance covers hour 3, whose middle is at least 1.5 degrees off its direction.
    // Dividing by 2.0 keeps the half degree.
    EXPECT_LE(std::abs(middle - direction), 2.5);
    EXPECT_EQ(hand.radius, hour == 3 ? 20 : 15);
  }
}

}  // namespace
