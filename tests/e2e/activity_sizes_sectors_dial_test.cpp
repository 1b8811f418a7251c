// Activities 1 to 4 through the real program: what each question draws, and
// that the question is fair (the right answer is the only one that fits).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/graph.h"
#include "tests/e2e/harness.h"

namespace {

// One question as the child sees it before the prompt, and the place that
// the light-red marker shows once it is judged.
struct Asked {
  e2e::Screen question;
  int right = 0;
};

struct Session {
  e2e::Run run;
  std::vector<Asked> asked;
};

// The right place, from the marker drawn under it after judging.
int MarkedPlace(const e2e::Screen& judged) {
  int marked = 0;
  for (int p = 1; p <= 4; ++p)
    if (judged.At(120 * p - 40, 315) == LightRed) marked = marked ? -1 : p;
  return marked;
}

// Menu key, then `count` questions, each shot 2.4 s after it begins (its
// drawing done, the prompt not yet written), answered with ENTER and left with
// ENTER, the last with ESC.
Session AskQuestions(char menu_key, int seed, int count) {
  std::string script = "key SPACE\nkey 2\nwait 1000\nkey " + std::string(1, menu_key) + "\n";
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    script += "wait 2400\nshot q" + n + ".png\nkey ENTER\nwait 3000\nshot j" + n + ".png\n";
    script += i < count ? "key ENTER\n" : "key ESC\nwait 2000\n";
  }
  e2e::Options options;
  options.args = {"--seed", std::to_string(seed)};
  Session session{e2e::RunQez(script, options), {}};
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    Asked asked{e2e::LoadShot(session.run.Path("q" + n + ".png")), 0};
    const e2e::Screen judged = e2e::LoadShot(session.run.Path("j" + n + ".png"));
    if (asked.question.ok && judged.ok) asked.right = MarkedPlace(judged);
    session.asked.push_back(std::move(asked));
  }
  return session;
}

// After ESC the menu, with its picture 47, is drawn again.
void ExpectBackAtTheMenu(const e2e::Run& run) {
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const int esc = run.Find("read 27");
  ASSERT_GE(esc, 0);
  EXPECT_GT(run.Find("picture load 47", static_cast<size_t>(esc)), esc);
}

constexpr int kSeeds[] = {1, 2, 3, 4, 5};
constexpr int kQuestionsPerRun = 2;

// ---- activity 1 ----

// Pixels not black in place p's column, below the band and above the marker.
int DrawnPixels(const e2e::Screen& s, int p) {
  int count = 0;
  for (int y = 176; y < 305; ++y)
    for (int x = 120 * p - 84; x <= 120 * p + 35; ++x) count += s.At(x, y) != Black;
  return count;
}

TEST(BiggestOrSmallest, HintAndTheRightDrawingIsStrictlyTheExtremeOne) {
  int biggest = 0, smallest = 0;
  for (int seed : kSeeds) {
    Session session = AskQuestions('1', seed, kQuestionsPerRun);
    ExpectBackAtTheMenu(session.run);
    // Each question: the corner picture, then one picture for all four places.
    const std::vector<e2e::TraceLine> loads = session.run.Events("picture load");
    ASSERT_EQ(loads.size(), 3 + 2u * kQuestionsPerRun) << "title, two menus and the questions";
    for (int i = 0; i < kQuestionsPerRun; ++i) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " question " + std::to_string(i + 1));
      EXPECT_EQ(loads[2 + 2 * i].event, "picture load 47 0 0");
      const int number = std::stoi(loads[3 + 2 * i].event.substr(13));
      EXPECT_TRUE(number >= 1 && number <= 45 && number != 23 && number != 24 && number != 26 &&
                  number != 27)
          << number;

      const Asked& a = session.asked[i];
      ASSERT_TRUE(a.question.ok);
      ASSERT_GE(a.right, 1);
      EXPECT_EQ(a.question.Count(5, 20, 25, 30, Yellow), 21 * 11);
      EXPECT_EQ(a.question.Count(30, 25, 35, 30, Yellow), 6 * 6);
      const bool under_big = a.question.Count(5, 33, 25, 33, LightRed) == 21;
      const bool under_small = a.question.Count(30, 33, 35, 33, LightRed) == 6;
      ASSERT_NE(under_big, under_small) << "exactly one bar is underlined";
      (under_big ? biggest : smallest)++;

      const int right = DrawnPixels(a.question, a.right);
      for (int p = 1; p <= 4; ++p) {
        if (p == a.right) continue;
        if (under_big)
          EXPECT_GT(right, DrawnPixels(a.question, p)) << "place " << p;
        else
          EXPECT_LT(right, DrawnPixels(a.question, p)) << "place " << p;
      }
    }
  }
  EXPECT_GT(biggest, 0);
  EXPECT_GT(smallest, 0);
}

// ---- activities 2 and 3 ----

constexpr int kRadius = 40;
constexpr int kSampleX = 570, kSampleY = 345;

int AnswerCentreX(int p) {
  return 120 * p - 24;
}

// Whether the pixel at offset (dx, dy) from place p's centre is drawn.
bool InAnswer(const e2e::Screen& s, int p, int dx, int dy) {
  return s.At(AnswerCentreX(p) + dx, 240 + dy) != Black;
}

bool NearEdgeOfAnswer(const e2e::Screen& s, int p, int dx, int dy) {
  for (int ey = -2; ey <= 2; ++ey)
    for (int ex = -2; ex <= 2; ++ex)
      if (!InAnswer(s, p, dx + ex, dy + ey)) return true;
  return false;
}

bool SampleIsSector(const e2e::Screen& s, int p) {
  for (int dy = -kRadius - 1; dy <= kRadius + 1; ++dy)
    for (int dx = -kRadius - 1; dx <= kRadius + 1; ++dx)
      if ((s.At(kSampleX + dx, kSampleY + dy) != Black) != InAnswer(s, p, dx, dy)) return false;
  return true;
}

// The black of the disc lies inside place p's sector and fills all of it but
// its outline, which the cut is drawn with.
bool CutOutIsSector(const e2e::Screen& s, int p) {
  for (int dy = -kRadius; dy <= kRadius; ++dy)
    for (int dx = -kRadius; dx <= kRadius; ++dx) {
      const double r = std::hypot(dx, dy);
      const bool cut = s.At(kSampleX + dx, kSampleY + dy) == Black;
      if (r <= kRadius - 2 && cut && !InAnswer(s, p, dx, dy)) return false;
      if (r <= kRadius - 3 && !cut && InAnswer(s, p, dx, dy) && !NearEdgeOfAnswer(s, p, dx, dy))
        return false;
    }
  return true;
}

uint8_t SampleColour(const e2e::Screen& s) {
  uint8_t colour = Black;
  for (int y = kSampleY - kRadius; y <= kSampleY + kRadius; ++y)
    for (int x = kSampleX - kRadius; x <= kSampleX + kRadius; ++x)
      if (s.At(x, y) != Black) {
        if (colour != Black && s.At(x, y) != colour) return 0xff;
        colour = s.At(x, y);
      }
  return colour;
}

void ExpectSectorsQuestion(const Asked& a, bool cut_out) {
  ASSERT_TRUE(a.question.ok);
  ASSERT_GE(a.right, 1);
  const e2e::Screen& s = a.question;
  EXPECT_GT(s.Count(20, 90, 419, 105, LightRed), 0) << "the subtitle";
  for (int p = 1; p <= 4; ++p) {
    const int x = AnswerCentreX(p);
    const int colour = s.Count(x - 41, 199, x + 41, 281, static_cast<uint8_t>(10 + p));
    EXPECT_GT(colour, 0) << "place " << p;
    EXPECT_EQ(colour + s.Count(x - 41, 199, x + 41, 281, Black), 83 * 83) << "place " << p;
  }
  // The box: a 10-pixel frame (the screen ends at 639) around a black panel.
  const uint8_t frame = cut_out ? Yellow : LightMagenta;
  EXPECT_EQ(s.Count(500, 270, 639, 420, frame) - s.Count(510, 280, 630, 410, frame),
            140 * 151 - 121 * 131);
  EXPECT_EQ(s.Count(510, 280, 630, 300, Black), 121 * 21);
  const uint8_t sample = SampleColour(s);
  EXPECT_TRUE(sample >= LightGreen && sample <= Yellow) << int{sample};

  int fitting = 0;
  for (int p = 1; p <= 4; ++p) {
    const bool fits = cut_out ? CutOutIsSector(s, p) : SampleIsSector(s, p);
    EXPECT_EQ(fits, p == a.right) << "place " << p;
    fitting += fits;
  }
  EXPECT_EQ(fitting, 1);
  if (cut_out) {
    // No more than 210 of the disc's 360 degrees are cut away.
    int inside = 0, cut = 0;
    for (int dy = -36; dy <= 36; ++dy)
      for (int dx = -36; dx <= 36; ++dx)
        if (std::hypot(dx, dy) <= 36) ++inside, cut += s.At(kSampleX + dx, kSampleY + dy) == Black;
    EXPECT_LT(cut, inside * 215 / 360);
  }
}

TEST(MatchingSectors, TheSampleIsTheRightSectorPixelForPixel) {
  for (int seed : kSeeds) {
    Session session = AskQuestions('2', seed, kQuestionsPerRun);
    ExpectBackAtTheMenu(session.run);
    for (size_t i = 0; i < session.asked.size(); ++i) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " question " + std::to_string(i + 1));
      ExpectSectorsQuestion(session.asked[i], false);
    }
  }
}

TEST(MatchingSectors, TheDiscHasTheRightSectorCutOut) {
  for (int seed : kSeeds) {
    Session session = AskQuestions('3', seed, kQuestionsPerRun);
    ExpectBackAtTheMenu(session.run);
    for (size_t i = 0; i < session.asked.size(); ++i) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " question " + std::to_string(i + 1));
      ExpectSectorsQuestion(session.asked[i], true);
    }
  }
}

// ---- activity 4 ----

// The hour place p's blue hand points at, from the mean direction of its
// pixels around the dial's centre; 0 when there is no hand.
int HandHour(const e2e::Screen& s, int p) {
  const int cx = 120 * p - 38, cy = 215;
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = cy - 25; y <= cy + 25; ++y)
    for (int x = cx - 25; x <= cx + 25; ++x)
      if (s.At(x, y) == Blue) sx += x - cx, sy += cy - y, ++n;
  if (n == 0) return 0;
  const double deg = std::atan2(sy, sx) * 180 / std::numbers::pi;
  const int hour = static_cast<int>(std::lround((90 - deg) / 30)) % 12;
  return hour <= 0 ? hour + 12 : hour;
}

// Twice the centre of place p's light-red dial case, from its extent along the
// row and the column of the hand's centre.
std::pair<int, int> DialCentreTwice(const e2e::Screen& s, int p) {
  const int cx = 120 * p - 38, cy = 215;
  int left = cx, right = cx, top = cy, bottom = cy;
  for (int d = 1; d <= 45; ++d) {
    if (s.At(cx - d, cy) == LightRed) left = cx - d;
    if (s.At(cx + d, cy) == LightRed) right = cx + d;
    if (s.At(cx, cy - d) == LightRed) top = cy - d;
    if (s.At(cx, cy + d) == LightRed) bottom = cy + d;
  }
  return {left + right, top + bottom};
}

// Twice the distance from (x2/2, y2/2) to the nearest pixel of place p's hand.
double HandDistanceTwice(const e2e::Screen& s, int p, int x2, int y2) {
  double nearest = 1e9;
  const int cx = 120 * p - 38, cy = 215;
  for (int y = cy - 25; y <= cy + 25; ++y)
    for (int x = cx - 25; x <= cx + 25; ++x)
      if (s.At(x, y) == Blue) nearest = std::min(nearest, std::hypot(2 * x - x2, 2 * y - y2));
  return nearest;
}

// The box's number as the graphics layer draws an hour there.
std::vector<uint8_t> HourDrawn(int hour) {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  SetColor(LightRed);
  SetTextStyle(DefaultFont, HorizDir, 5);
  OutTextXY(520, 320, std::to_string(hour));
  return std::vector<uint8_t>(Framebuffer(), Framebuffer() + kScreenWidth * kScreenHeight);
}

bool BoxShowsHour(const e2e::Screen& s, int hour) {
  const std::vector<uint8_t> expected = HourDrawn(hour);
  for (int y = 312; y <= 409; ++y)
    for (int x = 510; x <= 630; ++x)
      if (s.At(x, y) != expected[static_cast<size_t>(y) * kScreenWidth + x]) return false;
  return true;
}

TEST(ReadingTheDial, FourDifferentHoursAndTheBoxShowsTheRightDialsHour) {
  std::vector<bool> hours_seen(13, false);
  for (int seed : kSeeds) {
    Session session = AskQuestions('4', seed, kQuestionsPerRun);
    ExpectBackAtTheMenu(session.run);
    int dials = 0;
    for (const e2e::TraceLine& line : session.run.Events("picture load"))
      dials += line.event == "picture load 48 0 0";
    EXPECT_EQ(dials, 4 * kQuestionsPerRun);
    for (size_t i = 0; i < session.asked.size(); ++i) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " question " + std::to_string(i + 1));
      const Asked& a = session.asked[i];
      ASSERT_TRUE(a.question.ok);
      ASSERT_GE(a.right, 1);
      const e2e::Screen& s = a.question;
      int hours[5] = {};
      for (int p = 1; p <= 4; ++p) {
        hours[p] = HandHour(s, p);
        ASSERT_GE(hours[p], 1) << "place " << p;
        hours_seen[hours[p]] = true;
        // The dial stands where the hand expects it, and the hand starts at its centre.
        const auto [x2, y2] = DialCentreTwice(s, p);
        EXPECT_LE(std::abs(x2 - 2 * (120 * p - 38)), 1) << "place " << p;
        EXPECT_LE(std::abs(y2 - 2 * 215), 1) << "place " << p;
        EXPECT_LE(HandDistanceTwice(s, p, x2, y2), 2) << "place " << p;
        for (int q = 1; q < p; ++q) EXPECT_NE(hours[q], hours[p]) << "places " << q << ", " << p;
      }
      EXPECT_EQ(s.Count(500, 270, 639, 420, LightMagenta), 140 * 151 - 121 * 131);
      EXPECT_GT(s.Count(530, 290, 593, 305, LightRed), 0) << "the label";
      EXPECT_TRUE(BoxShowsHour(s, hours[a.right])) << "hour " << hours[a.right];
    }
  }
  EXPECT_GE(std::count(hours_seen.begin(), hours_seen.end(), true), 8);
}

// ---- whole screens ----

TEST(SizesSectorsDial, QuestionsMatchTheirGoldenShots) {
  for (const char* name : {"activity1", "activity2", "activity3", "activity4"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(e2e::GoldenRunDiffers(name), 0)
        << "if the change is meant, run tools/regenerate_golden.sh";
  }
}

}  // namespace
