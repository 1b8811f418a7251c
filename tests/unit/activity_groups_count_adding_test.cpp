// The choices of activities 5 to 8 over many draws: the pictures of the two
// groups and the answers, the counts of the stacks, and the written answers of
// the adding questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "activities/adding_two_groups.h"
#include "activities/comparing_groups.h"
#include "activities/levels.h"
#include "activities/matching_a_count.h"
#include "platform/timing.h"

namespace {

// Large enough for the tests below to demand that each allowed value turns up, not only that no
// forbidden one does.
constexpr int kDraws = 3000;

// Lists are filled from index 1, so this covers entries 1 to 4 and leaves entry 0 alone. Repeats
// collapse in the set, so a size below 4 reveals a duplicate.
std::set<int16_t> SetOf(const int16_t* list) {
  return {list + 1, list + 5};
}

// A set is sorted, so its first and last elements are the smallest and largest of the four
// pictures.
bool FourDifferentIn1To45(const int16_t* list) {
  const std::set<int16_t> s = SetOf(list);
  return s.size() == 4 && *s.begin() >= 1 && *s.rbegin() <= 45;
}

// Gives how often the value occurs, so callers can use it as a count or as a yes or no.
int Among(int16_t value, const int16_t* list) {
  return static_cast<int>(std::count(list + 1, list + 5, value));
}

TEST(ComparingGroups, MissingPictureIsTheOneGroupTwoLacksAtTheRightPlace) {
  timing::SeedRandom(5);
  std::set<int> right_places, pictures;
  for (int draw = 0; draw < kDraws; ++draw) {
    const GroupQuestion q = ChooseMissingPicture(LevelMiddle);
    const PictureGroups& g = q.Groups;
    ASSERT_TRUE(FourDifferentIn1To45(g.FirstGroup));
    ASSERT_TRUE(FourDifferentIn1To45(g.SecondGroup));
    ASSERT_TRUE(FourDifferentIn1To45(q.AnswerValues));
    // The answers are exactly group 1, in group 2's order but for the right one.
    ASSERT_EQ(SetOf(q.AnswerValues), SetOf(g.FirstGroup));
    // Say group 1 is 7, 12, 30, 41, group 2 is 12, 5, 41, 7 and the right answer is 2. The answers
    // must then be 12, 30, 41, 7: group 2's own order, with 30 standing where group 2 has its
    // stranger, 5.
    for (int p = 1; p <= 4; ++p) {
      if (p == q.RightAnswer)
        ASSERT_EQ(Among(q.AnswerValues[p], g.SecondGroup), 0);
      else
        ASSERT_EQ(q.AnswerValues[p], g.SecondGroup[p]);
    }
    right_places.insert(q.RightAnswer);
    for (int i = 1; i <= 4; ++i) pictures.insert(g.FirstGroup[i]);
  }
  EXPECT_EQ(right_places, (std::set<int>{1, 2, 3, 4}));
  // The range check in the loop already holds pictures to 1..45, so 45 distinct ones mean that
  // each number was drawn.
  EXPECT_EQ(pictures.size(), 45u);
}

TEST(ComparingGroups, SharedPictureIsTheOnlyOneInBothAndNoWrongAnswerIsInGroupOne) {
  timing::SeedRandom(6);
  std::set<int> right_places, shared_entries;
  for (int draw = 0; draw < kDraws; ++draw) {
    const GroupQuestion q = ChooseSharedPicture(LevelMiddle);
    const PictureGroups& g = q.Groups;
    ASSERT_TRUE(FourDifferentIn1To45(g.FirstGroup));
    // The shared picture replaced one of group 2's, which stay different.
    ASSERT_TRUE(FourDifferentIn1To45(g.SecondGroup));
    ASSERT_TRUE(FourDifferentIn1To45(q.AnswerValues));
    int in_both = 0;
    // Neither group repeats a picture, so counting group 2's entries found in group 1 counts the
    // shared pictures. The entry's index is kept to show that the shared picture can stand
    // anywhere in group 2.
    for (int i = 1; i <= 4; ++i)
      if (Among(g.SecondGroup[i], g.FirstGroup)) ++in_both, shared_entries.insert(i);
    ASSERT_EQ(in_both, 1);
    ASSERT_EQ(Among(q.AnswerValues[q.RightAnswer], g.FirstGroup), 1);
    ASSERT_EQ(Among(q.AnswerValues[q.RightAnswer], g.SecondGroup), 1);
    // Wrong answers are tested against group 1 only; they may well come from group 2.
    for (int p = 1; p <= 4; ++p)
      if (p != q.RightAnswer) {
        ASSERT_EQ(Among(q.AnswerValues[p], g.FirstGroup), 0);
      }
    right_places.insert(q.RightAnswer);
  }
  EXPECT_EQ(right_places, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(shared_entries, (std::set<int>{1, 2, 3, 4}));
}

TEST(MatchingACount, BoxCountIsTwoToNineAndExactlyOnePlaceHasIt) {
  timing::SeedRandom(7);
  int box_seen[10] = {};
  std::set<int> place_counts;
  for (int draw = 0; draw < kDraws; ++draw) {
    PlaceCountChoice c;
    ChooseBoxCount(c, LevelMiddle);
    ChooseOtherCounts(c, LevelMiddle);
    // The place is checked before it serves as an index, and the box's count below before it
    // indexes box_seen.
    ASSERT_GE(c.RightAnswer, 1);
    ASSERT_LE(c.RightAnswer, 4);
    const int box = c.PlaceCounts[c.RightAnswer];
    ASSERT_GE(box, 2);
    ASSERT_LE(box, 9);
    ++box_seen[box];
    // Four different counts mean that no other place can match the box.
    ASSERT_EQ(SetOf(c.PlaceCounts).size(), 4u);
    for (int p = 1; p <= 4; ++p) {
      ASSERT_GE(c.PlaceCounts[p], 1);
      ASSERT_LE(c.PlaceCounts[p], 9);
      place_counts.insert(c.PlaceCounts[p]);
    }
  }
  EXPECT_EQ(place_counts.size(), 9u);
  // A sum of 1..5 and 1..4: 2 and 9 one way each, 5 and 6 four ways.
  EXPECT_GT(box_seen[5], 2 * box_seen[2]);
  // Were the 20 pairs equally likely, 3000 draws would give about 600 sixes and 150 nines. Asking
  // for double leaves room for chance, yet an even draw over 2..9 would fail.
  EXPECT_GT(box_seen[6], 2 * box_seen[9]);
  // The comparisons above would also pass if 2 or 9 never came.
  EXPECT_GT(box_seen[2], 0);
  EXPECT_GT(box_seen[9], 0);
}

TEST(MatchingACount, StacksFillTheFirstColumnThenTheSecond) {
  // A count that just fills the first column, such as 5 in columns of 5, leaves the second empty;
  // one more starts it.
  const struct {
    int count, first_max, first, second;
  } cases[] = {
      {9, 6, 6, 3}, {9, 5, 5, 4}, {5, 5, 5, 0}, {6, 5, 5, 1}, {1, 5, 1, 0}, {2, 6, 2, 0},
  };
  for (const auto& c : cases) {
    const StackColumns s = SplitStack(c.count, c.first_max);
    EXPECT_EQ(s.first, c.first) << c.count << " in columns of " << c.first_max;
    EXPECT_EQ(s.second, c.second) << c.count << " in columns of " << c.first_max;
  }
}

// The arguments give group 1's count before group 2's, but the sum is written the other way round:
// 3 and 1 become "1+3".
TEST(AddingTwoGroups, RightAnswersCountTheLeftBoxFirst) {
  EXPECT_EQ(AddingAnswerText(AddSums, true, 3, 1, LevelMiddle), "1+3");
  EXPECT_EQ(AddingAnswerText(AddSums, true, 4, 4, LevelMiddle), "4+4");
  EXPECT_EQ(AddingAnswerText(AddTotals, true, 3, 1, LevelMiddle), "4");
  EXPECT_EQ(AddingAnswerText(AddTotals, true, 4, 4, LevelMiddle), "8");
}

TEST(AddingTwoGroups, WrongSumsAvoidGroupOnesCountAndWrongTotalsTheTotal) {
  timing::SeedRandom(8);
  for (int16_t one = 1; one <= 4; ++one) {
    std::set<char> addends;
    for (int draw = 0; draw < kDraws; ++draw) {
      const std::string text = AddingAnswerText(AddSums, false, one, 1, LevelMiddle);
      ASSERT_EQ(text.size(), 3u) << text;
      ASSERT_EQ(text[1], '+') << text;
      for (char c : {text[0], text[2]}) {
        ASSERT_GE(c, '1') << text;
        ASSERT_LE(c, '5') << text;
        // The right sum contains group 1's count, so a text with that digit on neither side cannot
        // equal it.
        ASSERT_NE(c, '0' + one) << text;
        addends.insert(c);
      }
    }
    // 1..4 but group 1's count, which becomes the one above it: so 5 turns up
    // only beside a group 1 of four.
    std::set<char> expected = {'1', '2', '3', '4'};
    expected.erase(static_cast<char>('0' + one));
    if (one == 4) expected.insert('5');
    EXPECT_EQ(addends, expected) << one;
  }
  // Gathered over all 16 pairs of counts, so the limits 0 and 11 below hold for the pairs
  // together, not for each one.
  std::set<int> totals;
  for (int16_t one = 1; one <= 4; ++one)
    for (int16_t two = 1; two <= 4; ++two)
      for (int draw = 0; draw < kDraws; ++draw) {
        const int v = std::stoi(AddingAnswerText(AddTotals, false, one, two, LevelMiddle));
        ASSERT_NE(v, one + two);
        totals.insert(v);
      }
  EXPECT_EQ(*totals.begin(), 0);
  EXPECT_EQ(*totals.rbegin(), 11);
}

}  // namespace
