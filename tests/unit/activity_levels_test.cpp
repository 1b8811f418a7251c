// Every level of activities 1 to 8 is fair and fits: drawn 200 times, each
// question has exactly one right answer among its four places, and every
// picture, count and number stays within what its place on the screen holds.
// And the level that follows the child, over scripted runs of answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "activities/adding_two_groups.h"
#include "activities/biggest_or_smallest.h"
#include "activities/comparing_groups.h"
#include "activities/levels.h"
#include "activities/matching_a_count.h"
#include "activities/matching_sectors.h"
#include "activities/reading_the_dial.h"
#include "platform/timing.h"

namespace {

constexpr int kDraws = 200;

// What is wrong with one question (empty: nothing). `draw` picks a form of
// the question where an activity has two.
using Check = std::string (*)(int16_t level, int draw);

int Among(int16_t value, const int16_t* list) {
  return static_cast<int>(std::count(list + 1, list + 5, value));
}

bool FourDifferentPictures(const int16_t* list) {
  const std::set<int16_t> s(list + 1, list + 5);
  return s.size() == 4 && *s.begin() >= 1 && *s.rbegin() <= 45;
}

std::string CheckSizes(int16_t level, int draw) {
  const int16_t mode = draw % 2 == 0 ? sizes::kBiggest : sizes::kSmallest;
  const sizes::SizesQuestion q = sizes::MakeSizesQuestion(mode, level);
  if (sizes::ExcludedPicture(q.PictureNumber) || q.PictureNumber < 1 || q.PictureNumber > 45)
    return "picture " + std::to_string(q.PictureNumber);
  const int right = q.AnswerValues[q.RightAnswer];
  int nearest = 99;
  for (int p = 1; p <= 4; ++p) {
    const int step = q.AnswerValues[p];
    // The answer places hold the drawings of steps 1..7.
    if (step < 1 || step > 7) return "step " + std::to_string(step);
    if (p == q.RightAnswer) continue;
    const int beyond = mode == sizes::kBiggest ? right - step : step - right;
    if (beyond <= 0) return "a wrong size is as far out as the right one";
    nearest = std::min(nearest, beyond);
  }
  if (level == LevelEasy && nearest < 3) return "level 1 with a wrong size near the right one";
  return {};
}

std::string CheckSectors(int16_t level, int draw) {
  const bool cut_out = draw % 2 == 1;
  const sectors::SectorsQuestion q = sectors::MakeSectorsQuestion(
      cut_out ? sectors::kGapWidthSteps : sectors::kSameWidthSteps, level);
  const sectors::Sector right = q.Answers[q.RightAnswer];
  if (right.start_deg != 30 * q.StartStep || right.end_deg != 30 * (q.StartStep + q.WidthStep))
    return "the right sector is not the sample";
  // The cut-out form leaves most of the disc standing.
  if (cut_out && right.end_deg - right.start_deg > 210) return "the cut-out is too wide";
  for (int p = 1; p <= 4; ++p) {
    const sectors::Sector s = q.Answers[p];
    const int width = s.end_deg - s.start_deg;
    if (s.end_deg > 450 || width <= 0 || width >= 360)
      return "sector " + std::to_string(s.start_deg) + ".." + std::to_string(s.end_deg);
    const bool looks_right =
        s.start_deg % 360 == right.start_deg % 360 && width == right.end_deg - right.start_deg;
    if (p != q.RightAnswer && looks_right) return "a wrong sector is the right one";
  }
  return {};
}

std::string CheckDial(int16_t level, int) {
  const dial::DialQuestion q = dial::MakeDialQuestion(level);
  std::set<int> hours;
  for (int p = 1; p <= 4; ++p) {
    const int hour = q.AnswerValues[p];
    // The box shows one or two digits at size 5.
    if (hour < 1 || hour > 12) return "hour " + std::to_string(hour);
    if (level == LevelEasy && hour % 3 != 0) return "level 1 with hour " + std::to_string(hour);
    hours.insert(hour);
  }
  if (hours.size() != 4) return "two dials show one hour";
  return {};
}

// Both groups and the answers: four different pictures each.
bool FourDifferentPictures(const GroupQuestion& q) {
  return FourDifferentPictures(q.Groups.FirstGroup) &&
         FourDifferentPictures(q.Groups.SecondGroup) && FourDifferentPictures(q.AnswerValues);
}

std::string CheckMissing(int16_t level, int) {
  const GroupQuestion q = ChooseMissingPicture(level);
  const PictureGroups& g = q.Groups;
  if (!FourDifferentPictures(q)) return "pictures repeat or lie outside 1..45";
  if (std::set<int16_t>(q.AnswerValues + 1, q.AnswerValues + 5) !=
      std::set<int16_t>(g.FirstGroup + 1, g.FirstGroup + 5))
    return "the answers are not group 1";
  for (int p = 1; p <= 4; ++p)
    if ((Among(q.AnswerValues[p], g.SecondGroup) == 0) != (p == q.RightAnswer))
      return "the answer group 2 lacks is not the right one alone";
  return {};
}

std::string CheckShared(int16_t level, int) {
  const GroupQuestion q = ChooseSharedPicture(level);
  const PictureGroups& g = q.Groups;
  if (!FourDifferentPictures(q)) return "pictures repeat or lie outside 1..45";
  int in_both = 0;
  for (int i = 1; i <= 4; ++i) in_both += Among(g.SecondGroup[i], g.FirstGroup);
  if (in_both != 1) return "the groups share " + std::to_string(in_both) + " pictures";
  for (int p = 1; p <= 4; ++p) {
    const int16_t a = q.AnswerValues[p];
    const bool both = Among(a, g.FirstGroup) == 1 && Among(a, g.SecondGroup) == 1;
    if (both != (p == q.RightAnswer)) return "the shared picture is not the right one alone";
  }
  return {};
}

std::string CheckCount(int16_t level, int) {
  const CountQuestion q = MakeCountQuestion(level);
  const PlaceCountChoice& c = q.Choice;
  if (q.BoxPicture < 1 || q.BoxPicture > 45 || q.AnswerPicture < 1 || q.AnswerPicture > 45)
    return "picture outside 1..45";
  std::set<int> counts;
  for (int p = 1; p <= 4; ++p) {
    // An answer place's stack holds two columns of five, the box's of six.
    if (c.PlaceCounts[p] < 1 || c.PlaceCounts[p] > 10)
      return "count " + std::to_string(c.PlaceCounts[p]);
    counts.insert(c.PlaceCounts[p]);
  }
  if (counts.size() != 4) return "two places have one count";
  const StackColumns box = SplitStack(c.PlaceCounts[c.RightAnswer], 6);
  if (box.second > 6) return "the box's stack overflows";
  if (level == LevelEasy && SplitStack(*counts.rbegin(), 5).second > 0)
    return "level 1 with a second column";
  return {};
}

// The place's column runs from 120p - 90 to 120p + 15; sums start at 120p - 45
// and totals at 120p - 30, in characters 16 pixels wide.
std::string CheckAdding(int16_t level, int draw) {
  const int16_t mode = draw % 2 == 0 ? AddSums : AddTotals;
  const AddingQuestion q = MakeAddingQuestion(mode, level);
  if (!FourDifferentPictures(q.Groups.FirstGroup) || !FourDifferentPictures(q.Groups.SecondGroup))
    return "pictures repeat or lie outside 1..45";
  // A box shows at most four pictures.
  if (q.CountOne < 1 || q.CountOne > 4 || q.CountTwo < 1 || q.CountTwo > 4)
    return "groups of " + std::to_string(q.CountOne) + " and " + std::to_string(q.CountTwo);
  const std::string right = mode == AddSums
                                ? std::to_string(q.CountTwo) + "+" + std::to_string(q.CountOne)
                                : std::to_string(q.CountOne + q.CountTwo);
  for (int p = 1; p <= 4; ++p) {
    const std::string& text = q.Answers[p];
    const int x = mode == AddSums ? 120 * p - 45 : 120 * p - 30;
    if (text.empty() || x + 16 * static_cast<int>(text.size()) > 120 * p + 15)
      return "'" + text + "' overflows its place";
    if ((text == right) != (p == q.RightAnswer)) return "'" + text + "' is judged wrongly";
  }
  return {};
}

TEST(ActivityLevels, EveryLevelIsFairAndFits) {
  const struct {
    const char* activities;
    Check check;
  } table[] = {
      {"1", CheckSizes},  {"2 and 3", CheckSectors}, {"4", CheckDial},   {"5", CheckMissing},
      {"6", CheckShared}, {"7", CheckCount},         {"8", CheckAdding},
  };
  for (const auto& row : table)
    for (int16_t level : {LevelEasy, LevelMiddle, LevelHard}) {
      SCOPED_TRACE(std::string("activity ") + row.activities + ", level " + std::to_string(level));
      timing::SeedRandom(static_cast<uint32_t>(100 + level));
      // Activities 2 and 3 share a generator: both forms, 200 each.
      const int draws = row.check == CheckSectors ? 2 * kDraws : kDraws;
      for (int draw = 0; draw < draws; ++draw) {
        const std::string fault = row.check(level, draw);
        ASSERT_EQ(fault, "") << "question " << draw;
      }
    }
}

// The level of activity 1 after each answer of a run of rights (R) and
// wrongs (W), each given at the level the question took.
std::string LevelsAfter(const std::string& answers) {
  std::string levels;
  for (char answer : answers) {
    NoteAnswer(0, '1', LevelFor(0, '1'), answer == 'R');
    levels += static_cast<char>('0' + LevelFor(0, '1'));
  }
  return levels;
}

TEST(LevelsFollowTheChild, UpAfterFiveRightDownAfterThreeWrongOfFive) {
  const struct {
    const char* answers;
    const char* levels;
  } runs[] = {
      {"RRRR", "2222"},
      {"RRRRR", "22223"},
      {"RRRRRRRRRR", "2222333333"},  // no level above 3
      {"RRRRWRRRRR", "2222222223"},  // five in a row, not five of the last six
      {"WWW", "221"},
      {"WRWRW", "22221"},
      {"RWRWRRW", "2222222"},      // two wrong of the last five
      {"WWWWWW", "221111"},        // none below 1
      {"WWWRRRRR", "22111112"},    // the count empties on the way down
      {"RRRRRWWRW", "222233332"},  // and on the way up: the three are new
  };
  for (const auto& run : runs) {
    StartLevels(LevelAuto, {});
    EXPECT_EQ(LevelsAfter(run.answers), run.levels) << run.answers;
  }
}

TEST(LevelsFollowTheChild, EachChildAndActivityApartAndAFixedLevelNeverMoves) {
  StartLevels(LevelAuto, {});
  for (int i = 0; i < 5; ++i) NoteAnswer(12, '4', LevelMiddle, true);
  EXPECT_EQ(LevelFor(12, '4'), LevelHard);
  EXPECT_EQ(LevelFor(31, '4'), LevelMiddle);
  EXPECT_EQ(LevelFor(12, '5'), LevelMiddle);
  // Answers at another level than the child's (kept while a parent fixed
  // one) do not count.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(NoteAnswer(31, '4', LevelEasy, false));
  EXPECT_EQ(LevelFor(31, '4'), LevelMiddle);
  // Activity 9 has one level.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(NoteAnswer(0, '9', LevelMiddle, true));
  EXPECT_EQ(LevelFor(0, '9'), LevelMiddle);

  StartLevels(LevelEasy, {});
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(NoteAnswer(0, '1', LevelEasy, true));
  EXPECT_EQ(LevelFor(0, '1'), LevelEasy);
  EXPECT_EQ(LevelFor(0, '9'), LevelMiddle);
}

TEST(LevelsFollowTheChild, RebuiltFromThePastAnswersItGoesOnWhereItStood) {
  // Five right at 2 (to 3), two wrong at 3: one more wrong takes it down.
  std::vector<PastAnswer> past;
  for (int i = 0; i < 5; ++i) past.push_back({0, '1', LevelMiddle, true, 1000 + i});
  for (int i = 0; i < 2; ++i) past.push_back({0, '1', LevelHard, false, 2000 + i});
  past.push_back({0, '2', LevelMiddle, false, 3000});
  StartLevels(LevelAuto, past);
  EXPECT_EQ(LevelFor(0, '1'), LevelHard);
  EXPECT_EQ(LevelFor(0, '2'), LevelMiddle);
  EXPECT_EQ(LevelsAfter("W"), "2");
  // The same answers with a fixed level: nothing of them counts.
  StartLevels(LevelMiddle, past);
  EXPECT_EQ(LevelFor(0, '1'), LevelMiddle);
}

}  // namespace
