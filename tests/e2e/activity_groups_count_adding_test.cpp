// Activities 5 to 8 through the real program, over a handful of seeds: where
// the groups, frames, labels and stacks stand, the property that makes each
// question fair, read back from the trace's picture loads and from the screen,
// and one golden shot of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr uint8_t kBlack = 0, kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;
const int kSeeds[] = {1, 2, 3, 4, 5, 6};

// One question of activity `key`: a shot of it before the prompt appears, the
// choice of place 1 judged, a shot of the judged screen, then out.
struct Question {
  e2e::Run run;
  e2e::Screen shown;
  e2e::Screen judged;
  std::vector<int> pictures;  // the picture numbers loaded for the question, in order
};

Question AskOne(char key, int seed) {
  e2e::Options o;
  o.args = {"--seed", std::to_string(seed)};
  const std::string script = std::string("key SPACE\nkey 2\nwait 1000\nkey ") + key +
                             "\nwait 2400\nshot shown.png\nwait 600\nkey ENTER\nwait 3000\n"
                             "shot judged.png\nkey ESC\nwait 1000\nkey ESC\nwait 100\n";
  Question q{e2e::RunQez(script, o), {}, {}, {}};
  EXPECT_EQ(q.run.exit_code, 0) << q.run.err;
  q.shown = q.run.Shot("shown.png");
  q.judged = q.run.Shot("judged.png");
  const int from = q.run.Find(std::string("read ") + std::to_string(static_cast<int>(key)));
  const int to = q.run.Find("read 13", from < 0 ? 0 : static_cast<size_t>(from));
  EXPECT_GE(from, 0);
  EXPECT_GT(to, from);
  for (int i = from; i >= 0 && i < to; ++i) {
    const std::string& event = q.run.trace[i].event;
    if (event.rfind("picture load ", 0) == 0) q.pictures.push_back(std::atoi(event.c_str() + 13));
  }
  return q;
}

// The place the light-red marker stands under after judging, 0 if none or
// more than one. The marker's left end is the same for the wide and the
// narrow form.
int RightPlace(const e2e::Screen& s) {
  int found = 0;
  for (int p = 1; p <= 4; ++p)
    if (s.Count(120 * p - 90, 310, 120 * p - 10, 320, kLightRed) == 81 * 11) found = found ? -1 : p;
  return found < 0 ? 0 : found;
}

bool AnyNot(const e2e::Screen& s, int x1, int y1, int x2, int y2, uint8_t c) {
  return s.Count(x1, y1, x2, y2, c) != (x2 - x1 + 1) * (y2 - y1 + 1);
}

int Among(int value, const std::vector<int>& list) {
  return static_cast<int>(std::count(list.begin(), list.end(), value));
}

bool AllDifferentIn1To45(const std::vector<int>& list) {
  std::set<int> seen(list.begin(), list.end());
  return seen.size() == list.size() && *seen.begin() >= 1 && *seen.rbegin() <= 45;
}

// The outline of a half-resolution box, every pixel of it in colour c.
void ExpectOutline(const e2e::Screen& s, int x1, int y1, int x2, int y2, uint8_t c) {
  EXPECT_EQ(s.Count(x1, y1, x2, y1, c), x2 - x1 + 1) << "top of " << x1 << "," << y1;
  EXPECT_EQ(s.Count(x1, y2, x2, y2, c), x2 - x1 + 1) << "bottom of " << x1 << "," << y1;
  EXPECT_EQ(s.Count(x1, y1, x1, y2, c), y2 - y1 + 1) << "left of " << x1 << "," << y1;
  EXPECT_EQ(s.Count(x2, y1, x2, y2, c), y2 - y1 + 1) << "right of " << x1 << "," << y1;
}

// The left and right ends of the yellow in a stretch of one text row.
std::pair<int, int> YellowSpan(const e2e::Screen& s, int x1, int x2, int y1, int y2) {
  int left = 640, right = -1;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (s.At(x, y) == kYellow) left = std::min(left, x), right = std::max(right, x);
  return {left, right};
}

// The two frames, and the labels of seven characters at size 2 on row 4
// (y 63..78) beginning in the columns given: label 1 at x 480, label 2 at
// x label_two_x. Nothing else is yellow on that row.
void ExpectGroupFrames(const e2e::Screen& s, int label_two_x) {
  ExpectOutline(s, 444, 80, 596, 220, kLightMagenta);
  ExpectOutline(s, 244, 80, 396, 220, kLightMagenta);
  const auto one = YellowSpan(s, 420, 639, 61, 80);
  EXPECT_GE(one.first, 480);
  EXPECT_LT(one.first, 480 + 16);
  EXPECT_LE(one.second, 480 + 7 * 16 - 1);
  const auto two = YellowSpan(s, 0, 419, 61, 80);
  EXPECT_GE(two.first, label_two_x);
  EXPECT_LT(two.first, label_two_x + 16);
  EXPECT_LE(two.second, label_two_x + 7 * 16 - 1);
}

// Which entries of a group show a picture: entries 1..4 are 52-pixel cells
// at the layout's origins.
std::vector<bool> Filled(const e2e::Screen& s, int left_x) {
  const int origins[4][2] = {{0, 0}, {76, 0}, {0, 56}, {76, 56}};
  std::vector<bool> filled;
  for (const auto& o : origins) {
    const int x = left_x + o[0], y = 100 + o[1];
    filled.push_back(AnyNot(s, x, y, x + 52, y + 52, kBlack));
  }
  return filled;
}

int Shown(const std::vector<bool>& filled) {
  int n = 0;
  while (n < 4 && filled[n]) ++n;
  // Entries are shown from the first, with no gap.
  for (int i = n; i < 4; ++i) EXPECT_FALSE(filled[i]) << "entry " << i + 1;
  return n;
}

struct GroupPictures {
  std::vector<int> first, second, answers;
};

// The twelve pictures a two-group question loads, in drawing order: group 1,
// group 2, the answers. Each group holds four different pictures of 1..45.
GroupPictures TwoGroupsAndAnswers(const Question& q) {
  const auto at = [&](int i) { return q.pictures.begin() + i; };
  GroupPictures g{{at(0), at(4)}, {at(4), at(8)}, {at(8), q.pictures.end()}};
  EXPECT_TRUE(AllDifferentIn1To45(g.first));
  EXPECT_TRUE(AllDifferentIn1To45(g.second));
  return g;
}

TEST(ActivityGroups, FiveAsksForTheOnePictureOfGroupOneThatGroupTwoLacks) {
  for (int seed : kSeeds) {
    SCOPED_TRACE(seed);
    Question q = AskOne('5', seed);
    ASSERT_EQ(q.pictures.size(), 12u);
    const auto [first, second, answers] = TwoGroupsAndAnswers(q);
    EXPECT_EQ(std::set<int>(answers.begin(), answers.end()),
              std::set<int>(first.begin(), first.end()));
    const int right = RightPlace(q.judged);
    ASSERT_GE(right, 1);
    for (int p = 1; p <= 4; ++p)
      EXPECT_EQ(Among(answers[p - 1], second), p == right ? 0 : 1) << "place " << p;
    ExpectGroupFrames(q.shown, 256);
    // Every answer place shows its picture, at 1/3 from (120p - 55, 242).
    for (int p = 1; p <= 4; ++p)
      EXPECT_TRUE(AnyNot(q.shown, 120 * p - 55, 242, 120 * p + 5, 302, kBlack)) << p;
  }
}

TEST(ActivityGroups, SixAsksForTheOnePictureInBothGroups) {
  std::set<int> shared_entries;
  for (int seed : kSeeds) {
    SCOPED_TRACE(seed);
    Question q = AskOne('6', seed);
    ASSERT_EQ(q.pictures.size(), 12u);
    const auto [first, second, answers] = TwoGroupsAndAnswers(q);
    int shared = 0, in_both = 0;
    for (int i = 0; i < 4; ++i)
      if (Among(second[i], first)) shared = second[i], ++in_both, shared_entries.insert(i);
    EXPECT_EQ(in_both, 1);
    const int right = RightPlace(q.judged);
    ASSERT_GE(right, 1);
    EXPECT_EQ(answers[right - 1], shared);
    std::vector<int> wrong;
    for (int p = 1; p <= 4; ++p)
      if (p != right) wrong.push_back(answers[p - 1]);
    EXPECT_TRUE(AllDifferentIn1To45(wrong));
    for (int w : wrong) EXPECT_EQ(Among(w, first), 0) << w;
    ExpectGroupFrames(q.shown, 256);
  }
  EXPECT_GT(shared_entries.size(), 1u) << "the shared picture always takes the same entry";
}

// The copies of a stack column: cells 32 pixels apart upwards from bottom_y,
// the picture of each within x1..x2. Copies stand from the bottom up with no
// gap; gives how many there are.
int ColumnCopies(const e2e::Screen& s, int x1, int x2, int bottom_y, int most) {
  int n = 0;
  bool gap = false;
  for (int m = 1; m <= most; ++m) {
    const int top = bottom_y + 32 - 32 * m;
    if (AnyNot(s, x1, top, x2, top + 31, kBlack)) {
      EXPECT_FALSE(gap) << "copy " << m << " over a gap";
      ++n;
    } else {
      gap = true;
    }
  }
  return n;
}

TEST(ActivityCount, SevenBoxMatchesExactlyOnePlaceInStacksOfSixAndFive) {
  std::set<int> box_counts;
  for (int seed : kSeeds) {
    SCOPED_TRACE(seed);
    Question q = AskOne('7', seed);
    // The box picture, then the answer picture: each loaded once.
    ASSERT_EQ(q.pictures.size(), 2u);
    const e2e::Screen& s = q.shown;
    ExpectOutline(s, 484, 100, 626, 396, kLightMagenta);

    const int box_first = ColumnCopies(s, 500, 550, 308, 6);
    const int box_second = ColumnCopies(s, 560, 610, 308, 6);
    if (box_second > 0) {
      EXPECT_EQ(box_first, 6);
    }
    const int box = box_first + box_second;
    EXPECT_GE(box, 2);
    EXPECT_LE(box, 9);
    box_counts.insert(box);

    std::vector<int> counts;
    for (int p = 1; p <= 4; ++p) {
      const int first = ColumnCopies(s, 120 * p - 90, 120 * p - 58, 264, 5);
      const int second = ColumnCopies(s, 120 * p - 55, 120 * p - 5, 264, 5);
      if (second > 0) {
        EXPECT_EQ(first, 5) << "place " << p;
      }
      counts.push_back(first + second);
    }
    EXPECT_EQ(std::set<int>(counts.begin(), counts.end()).size(), 4u);
    EXPECT_EQ(Among(box, counts), 1);
    const int right = RightPlace(q.judged);
    ASSERT_GE(right, 1);
    EXPECT_EQ(counts[right - 1], box);
    // The narrow marker ends at 120p - 10.
    EXPECT_EQ(q.judged.At(120 * right - 9, 315), kBlack);
  }
  EXPECT_GT(box_counts.size(), 1u);
}

// The digits and "+" of the 8x8 font, read from the glyph source.
std::map<char, std::vector<std::string>> DigitGlyphs() {
  std::ifstream in(std::string(QEZ_SOURCE_DIR) + "/data/glyphs_standard.txt");
  std::map<char, std::vector<std::string>> glyphs;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word, code;
    if (!(words >> word >> code) || word != "glyph") continue;
    const char c = static_cast<char>(std::stoi(code, nullptr, 16));
    std::vector<std::string> rows(8);
    for (std::string& row : rows) std::getline(in, row);
    if ((c >= '0' && c <= '9') || c == '+') glyphs[c] = rows;
  }
  return glyphs;
}

// The white text of size 2 written at (x, 270), read a character at a time.
std::string ReadAnswer(const e2e::Screen& s, int x,
                       const std::map<char, std::vector<std::string>>& glyphs) {
  std::string text;
  for (;; x += 16) {
    std::vector<std::string> rows(8, std::string(8, '.'));
    bool any = false;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (s.At(x + 2 * c, 270 + 2 * r) == kWhite) rows[r][c] = '#', any = true;
    if (!any) return text;
    char found = '?';
    for (const auto& [c, glyph] : glyphs)
      if (glyph == rows) found = c;
    text += found;
  }
}

TEST(ActivityAdding, EightRightAnswerIsTheSumOrTotalOfThePicturesShown) {
  const auto glyphs = DigitGlyphs();
  ASSERT_EQ(glyphs.size(), 11u);
  std::set<int> modes;
  for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(seed);
    Question q = AskOne('8', seed);
    const e2e::Screen& s = q.shown;
    ExpectGroupFrames(s, 272);
    EXPECT_GT(s.Count(412, 120, 435, 143, kYellow), 0) << "no plus sign";
    const int one = Shown(Filled(s, 448)), two = Shown(Filled(s, 248));
    EXPECT_GE(one, 1);
    EXPECT_GE(two, 1);
    // Group 1's pictures are loaded first, then group 2's.
    ASSERT_EQ(static_cast<int>(q.pictures.size()), one + two);
    const std::vector<int> first(q.pictures.begin(), q.pictures.begin() + one);
    const std::vector<int> second(q.pictures.begin() + one, q.pictures.end());
    EXPECT_TRUE(AllDifferentIn1To45(first));
    EXPECT_TRUE(AllDifferentIn1To45(second));
    int in_both = 0;
    for (int picture : second) in_both += Among(picture, first);
    EXPECT_LE(in_both, 1);

    const int right = RightPlace(q.judged);
    ASSERT_GE(right, 1);
    // Sums start at 120p - 45, totals at 120p - 30.
    const bool sums = !ReadAnswer(s, 120 - 45, glyphs).empty();
    modes.insert(sums);
    const std::string expected =
        sums ? std::to_string(two) + "+" + std::to_string(one) : std::to_string(one + two);
    for (int p = 1; p <= 4; ++p) {
      const std::string text = ReadAnswer(s, 120 * p - (sums ? 45 : 30), glyphs);
      SCOPED_TRACE("place " + std::to_string(p) + ": " + text);
      if (p == right) {
        EXPECT_EQ(text, expected);
      } else if (sums) {
        ASSERT_EQ(text.size(), 3u);
        EXPECT_EQ(text[1], '+');
        for (char c : {text[0], text[2]}) {
          EXPECT_TRUE(c >= '1' && c <= '5');
          EXPECT_NE(c - '0', one);
        }
      } else {
        const int v = std::atoi(text.c_str());
        EXPECT_EQ(std::to_string(v), text);
        EXPECT_LE(v, 11);
        EXPECT_NE(v, one + two);
      }
    }
  }
  EXPECT_EQ(modes.size(), 2u) << "only one form of the question came up";
}

TEST(GroupsCountAddingGolden, EachActivityMatchesItsGoldenShot) {
  for (const char* name : {"activity5", "activity6", "activity7", "activity8"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(e2e::GoldenRunDiffers(name), 0)
        << "if the change is meant, run tools/regenerate_golden.sh";
  }
}

}  // namespace
