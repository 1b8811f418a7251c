// Activity 9 through the real program: the instruction screen, the two grids
// with three places left empty below, the ring and its keys, finding with the
// reward and the counter, completion with a new game, and ESC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr uint8_t kBlack = 0, kBlue = 1, kLightBlue = 9, kLightRed = 12, kLightMagenta = 13,
                  kYellow = 14;

// The title, the voice choice without speech, the menu key, the instructions.
const std::string kToInstructions = "key SPACE\nkey 2\nwait 1000\nkey 9\nwait 1000\n";
// The game starts on 'x' (code 120), which no other screen on the way reads.
const std::string kToGame = kToInstructions + "key x\nwait 500\n";

e2e::Options WithSeed(int seed) {
  e2e::Options o;
  o.args = {"--seed", std::to_string(seed)};
  return o;
}

// The places run right to left: place 1 is the top right one.
struct Point {
  int x, y;
};
Point Corner(int place) {
  return {650 - 160 * ((place - 1) % 4 + 1), (place - 1) / 4 * 100 + 1};
}

// One game as the trace and its first shot show it.
struct Grid {
  int upper[9] = {};       // [1..8] the pictures of the upper grid
  bool hidden[9] = {};     // [1..8] the place is empty below
  std::vector<int> lower;  // the pictures loaded for the lower grid, in order

  Point Ring(int place) const {
    Point c = Corner(place);
    return {c.x + 28 + (upper[place] == 2 ? 30 : 0), c.y + 16};
  }
  int Target(int n) const {  // the n-th hidden place, n = 1..3
    for (int p = 1; p <= 8; ++p)
      if (hidden[p] && --n == 0) return p;
    return 0;
  }
};

// The picture numbers loaded after trace line `from`.
std::vector<int> LoadsAfter(const e2e::Run& run, int from) {
  std::vector<int> numbers;
  for (size_t i = from < 0 ? run.trace.size() : static_cast<size_t>(from); i < run.trace.size();
       ++i)
    if (run.trace[i].event.rfind("picture load ", 0) == 0)
      numbers.push_back(std::stoi(run.trace[i].event.substr(13)));
  return numbers;
}

// True when the lower grid shows nothing at a place.
bool LowerCellEmpty(const e2e::Screen& s, int place) {
  const Point c = Corner(place);
  return s.Count(c.x, c.y + 230, c.x + 159, c.y + 329, kBlack) == 160 * 100;
}

// The game whose grids are drawn after trace line `from`, on `shot`.
Grid ReadGrid(const e2e::Run& run, int from, const e2e::Screen& shot) {
  Grid g;
  std::vector<int> loads = LoadsAfter(run, from);
  EXPECT_GE(loads.size(), 13u);
  loads.resize(13);
  for (int p = 1; p <= 8; ++p) {
    g.upper[p] = loads[p - 1];
    g.hidden[p] = LowerCellEmpty(shot, p);
  }
  g.lower.assign(loads.begin() + 8, loads.end());
  return g;
}

// The ring's colour when it stands centred at c: the twelve points where its
// three circles cross the axes, all in one of the blink's colours; else -1.
int RingColour(const e2e::Screen& s, Point c) {
  const uint8_t colour = s.At(c.x + 6, c.y);
  if (colour != kYellow && colour != kBlue && colour != kLightBlue) return -1;
  for (int r = 4; r <= 6; ++r)
    for (Point p :
         {Point{c.x + r, c.y}, Point{c.x - r, c.y}, Point{c.x, c.y + r}, Point{c.x, c.y - r}})
      if (s.At(p.x, p.y) != colour) return -1;
  return colour;
}

// True when a and b differ only inside the 13 x 13 squares around the centres.
bool DifferOnlyAround(const e2e::Screen& a, const e2e::Screen& b, std::vector<Point> centres) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      bool inside = false;
      for (Point c : centres)
        inside |= x >= c.x - 6 && x <= c.x + 6 && y >= c.y - 6 && y <= c.y + 6;
      if (!inside) {
        ADD_FAILURE() << "(" << x << ", " << y << ") differs";
        return false;
      }
    }
  return true;
}

// The counter's number: the glyph of `digit` in yellow on the blue band.
bool CounterShows(const e2e::Screen& s, char digit) {
  static const std::vector<std::string> glyphs = [] {
    std::vector<std::string> rows(10);
    std::ifstream in(std::string(QEZ_SOURCE_DIR) + "/data/glyphs_standard.txt");
    int reading = -1;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("glyph 0x3", 0) == 0) {
        reading = std::stoi(line.substr(8, 2), nullptr, 16) - 0x30;
        if (reading > 9) reading = -1;
      } else if (reading >= 0 && !line.empty() && (line[0] == '#' || line[0] == '.')) {
        rows[reading] += line;
      }
    }
    return rows;
  }();
  const std::string& glyph = glyphs[digit - '0'];
  if (glyph.size() != 64) {
    ADD_FAILURE() << "no glyph for " << digit;
    return false;
  }
  if (s.At(265, 215) != kBlue || s.At(475, 235) != kBlue) return false;
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col)
      if (s.At(270 + col, 220 + row) != (glyph[row * 8 + col] == '#' ? kYellow : kBlue))
        return false;
  return true;
}

// Keys that take the cursor from one place to another along the numbering.
std::string Walk(int from, int to) {
  std::string s;
  for (; from < to; ++from) s += "key LEFT\nwait 100\n";
  for (; from > to; --from) s += "key RIGHT\nwait 100\n";
  return s;
}

// The trace line of the n-th "read 13" (n = 1, 2...), or -1.
int NthEnter(const e2e::Run& run, int n) {
  int at = -1;
  for (int k = 0; k < n; ++k) {
    at = run.Find("read 13", static_cast<size_t>(at + 1));
    if (at < 0) break;
  }
  return at;
}

// The trace lines from the n-th Enter to the next key read.
std::vector<std::string> AfterEnter(const e2e::Run& run, int n, const std::string& prefix) {
  const int at = NthEnter(run, n);
  std::vector<std::string> found;
  if (at < 0) return found;
  const int end = run.Find("read ", static_cast<size_t>(at + 1));
  for (int i = at + 1; i < (end < 0 ? static_cast<int>(run.trace.size()) : end); ++i)
    if (run.trace[i].event.rfind(prefix, 0) == 0) found.push_back(run.trace[i].event);
  return found;
}

TEST(FindTheMissing, InstructionsThenTwoGridsWithThreePlacesEmptyBelow) {
  for (int seed : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    e2e::Run run = e2e::RunQez(kToInstructions + "shot help.png\nkey x\nwait 500\nshot game.png\n",
                               WithSeed(seed));
    e2e::Screen help = run.Shot("help.png");
    EXPECT_GT(help.Count(100, 10, 100 + 14 * 24, 33, kLightRed), 0) << "title";
    for (int j = 0; j <= 5; ++j)
      EXPECT_GT(help.Count(30, 100 + 40 * j, 30 + 29 * 16, 115 + 40 * j, kLightMagenta), 0) << j;
    EXPECT_GT(help.Count(30, 380, 30 + 29 * 16, 395, kYellow), 0) << "prompt";

    e2e::Screen game = run.Shot("game.png");
    const Grid g = ReadGrid(run, run.Find("read 120"), game);
    std::vector<int> shown_below;
    int empty = 0;
    for (int p = 1; p <= 8; ++p) {
      SCOPED_TRACE(testing::Message() << "place " << p);
      EXPECT_GE(g.upper[p], 1);
      EXPECT_LE(g.upper[p], 45);
      const Point c = Corner(p);
      EXPECT_LT(game.Count(c.x, c.y, c.x + 159, c.y + 99, kBlack), 160 * 100) << "drawn above";
      if (g.hidden[p]) {
        ++empty;
        continue;
      }
      shown_below.push_back(g.upper[p]);
      // The same drawing 230 pixels lower, but for the ring over place 1.
      const Point ring = g.Ring(1);
      for (int y = c.y; y < c.y + 100; ++y)
        for (int x = c.x; x < c.x + 160; ++x)
          if (std::abs(x - ring.x) > 6 || std::abs(y - ring.y) > 6) {
            ASSERT_EQ(game.At(x, y + 230), game.At(x, y)) << x << ", " << y;
          }
    }
    EXPECT_EQ(empty, 3);
    EXPECT_EQ(g.lower, shown_below) << "one load for every place shown below";
    EXPECT_EQ(game.Count(0, 226, 639, 229, kLightRed), 640 * 4) << "separator";
    EXPECT_NE(RingColour(game, g.Ring(1)), -1) << "the ring starts on place 1";
  }
}

TEST(FindTheMissing, TheRingWalksOverEveryPlaceAndStandsOffOnPicture2) {
  // A seed whose upper grid holds picture 2, so that its ring stands aside.
  int seed = 0;
  for (int s = 1; s <= 80 && seed == 0; ++s) {
    e2e::Run probe = e2e::RunQez(kToGame, WithSeed(s));
    std::vector<int> loads = LoadsAfter(probe, probe.Find("read 120"));
    for (size_t i = 0; i < 8 && i < loads.size(); ++i)
      if (loads[i] == 2) seed = s;
  }
  ASSERT_NE(seed, 0) << "no seed with picture 2 among the first 80";

  // Left up the numbering to 8 and once more, Up, Right down to 1 and once
  // more, Down.
  const char* keys[] = {"LEFT", "LEFT", "LEFT",  "LEFT",  "LEFT",  "LEFT",  "LEFT",
                        "LEFT", "UP",   "RIGHT", "RIGHT", "RIGHT", "RIGHT", "DOWN"};
  const int places[] = {2, 3, 4, 5, 6, 7, 8, 8, 4, 3, 2, 1, 1, 5};
  std::string script = kToGame + "shot start.png\n";
  for (size_t k = 0; k < std::size(keys); ++k)
    script +=
        std::string("key ") + keys[k] + "\nwait 100\nshot walk" + std::to_string(k) + ".png\n";
  e2e::Run run = e2e::RunQez(script, WithSeed(seed));
  const e2e::Screen start = run.Shot("start.png");
  const Grid g = ReadGrid(run, run.Find("read 120"), start);
  bool passed_picture_2 = false;
  for (size_t k = 0; k < std::size(keys); ++k) {
    SCOPED_TRACE(testing::Message() << "after " << k + 1 << " keys, place " << places[k]);
    const e2e::Screen s = run.Shot("walk" + std::to_string(k) + ".png");
    const Point at = g.Ring(places[k]);
    EXPECT_NE(RingColour(s, at), -1);
    // The ring is nowhere else: its old places are given back as they were.
    EXPECT_TRUE(DifferOnlyAround(s, start, {g.Ring(1), at}));
    passed_picture_2 |= g.upper[places[k]] == 2;
  }
  EXPECT_TRUE(passed_picture_2);
}

TEST(FindTheMissing, TheRingShowsEachColourAndAKeyStopsItWithinACycle) {
  // kToGame ends at 2500 ms; then a shot every 5 ms for 200 ms, then ESC.
  std::string script = kToGame;
  for (int k = 0; k < 40; ++k) script += "wait 5\nshot b" + std::to_string(k) + ".png\n";
  script += "key ESC\nwait 200\n";
  e2e::Run run = e2e::RunQez(script);
  const Grid g = ReadGrid(run, run.Find("read 120"), run.Shot("b0.png"));
  int shots_of[16] = {};
  for (int k = 0; k < 40; ++k) {
    const int colour = RingColour(run.Shot("b" + std::to_string(k) + ".png"), g.Ring(1));
    ASSERT_NE(colour, -1) << k;
    ++shots_of[colour];
  }
  // A cycle of three display frames: each colour on about a third of the shots.
  for (uint8_t colour : {kYellow, kBlue, kLightBlue}) {
    EXPECT_GE(shots_of[colour], 9) << int{colour};
    EXPECT_LE(shots_of[colour], 18) << int{colour};
  }
  const e2e::TraceLine* esc = run.First("read 27");
  ASSERT_NE(esc, nullptr);
  EXPECT_LE(esc->ms, 2700u + 3 * 17 + 2);
}

TEST(FindTheMissing, FindingAllThreeThenANewGame) {
  for (int seed : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    e2e::Run probe = e2e::RunQez(kToGame + "shot game.png\n", WithSeed(seed));
    const Grid g = ReadGrid(probe, probe.Find("read 120"), probe.Shot("game.png"));
    const int a = g.Target(1), b = g.Target(2), c = g.Target(3);
    int other = 1;
    while (g.hidden[other]) ++other;
    ASSERT_NE(c, 0);

    // Each Enter is given the time for the longest reward.
    const std::string enter = "key ENTER\nwait 6000\n";
    std::string script = kToGame + Walk(1, a) + enter + "shot found1.png\n" + enter +
                         "shot again.png\n" + Walk(a, other) + enter + "shot other.png\n" +
                         Walk(other, b) + enter + "shot found2.png\n" + Walk(b, c) + enter +
                         "shot done.png\n" + "key LEFT\nwait 500\nshot next.png\n";
    e2e::Run run = e2e::RunQez(script, WithSeed(seed));

    // A find plays the reward (its one picture, its tones); Enter on the same
    // place again or on a place shown below changes only the counter.
    const struct {
      const char* shot;
      char counter;
      size_t reward_pictures;
    } presses[] = {
        {"found1.png", '2', 1}, {"again.png", '2', 0}, {"other.png", '2', 0},
        {"found2.png", '1', 1}, {"done.png", '0', 1},
    };
    for (int n = 1; n <= 5; ++n) {
      const auto& press = presses[n - 1];
      SCOPED_TRACE(press.shot);
      EXPECT_TRUE(CounterShows(run.Shot(press.shot), press.counter));
      EXPECT_EQ(AfterEnter(run, n, "picture load ").size(), press.reward_pictures);
      const size_t tones = AfterEnter(run, n, "tone ").size();
      if (press.reward_pictures == 0) {
        EXPECT_EQ(tones, 0u);
      } else {
        EXPECT_GT(tones, 20u);
      }
    }

    // Completion: the face's last tone, the closing line, the title tune.
    const std::vector<std::string> tones = AfterEnter(run, 5, "tone ");
    EXPECT_NE(std::find(tones.begin(), tones.end(), "tone 256"), tones.end());
    const e2e::Screen done = run.Shot("done.png");
    EXPECT_EQ(done.At(44, 420), kYellow) << "the smiling face";
    EXPECT_GT(done.Count(1, 459, 1 + 26 * 8, 466, kLightRed), 0) << "the closing line";
    EXPECT_FALSE(AfterEnter(run, 5, "fm on ").empty()) << "the title tune";

    // An extended key as NextKey starts a new game with the cursor on place 1.
    const int read = run.Find("read ", static_cast<size_t>(NthEnter(run, 5) + 1)) + 1;
    ASSERT_GT(read, 1);
    EXPECT_EQ(run.trace[read - 1].event, "read 0");
    EXPECT_EQ(run.trace[read].event, "read 75");
    const e2e::Screen next = run.Shot("next.png");
    const Grid again = ReadGrid(run, read, next);
    EXPECT_NE(RingColour(next, again.Ring(1)), -1);
    EXPECT_EQ(next.At(265, 215), kBlack) << "the counter went with the old game";
    EXPECT_EQ(LoadsAfter(run, read).size(), 13u);
  }
}

TEST(FindTheMissing, EscEndsTheGameAndASecondEscTheActivity) {
  // An extended key starts the game; its second code does not move the cursor.
  e2e::Run run = e2e::RunQez(kToInstructions +
                             "key LEFT\nwait 500\nshot game.png\n"
                             "key ESC\nwait 500\nshot stopped.png\n"
                             "key x\nwait 500\nkey ESC\nwait 500\nkey ESC\nwait 1000\n"
                             "key ESC\nwait 500\n");
  const int started = run.Find("read 75");
  ASSERT_GT(started, 0);
  EXPECT_EQ(run.trace[started - 1].event, "read 0");
  const e2e::Screen game = run.Shot("game.png");
  const Grid g = ReadGrid(run, started, game);
  EXPECT_NE(RingColour(game, g.Ring(1)), -1);
  EXPECT_EQ(RingColour(game, g.Ring(2)), -1);

  // ESC stops the search where it is: the ring stays, no prompt is shown.
  const e2e::Screen stopped = run.Shot("stopped.png");
  EXPECT_NE(RingColour(stopped, g.Ring(1)), -1);
  EXPECT_TRUE(DifferOnlyAround(stopped, game, {g.Ring(1)}));

  // Any other key then starts a new game; ESC, ESC leads back to the menu
  // (its picture 47), and ESC there ends the program.
  const int again = run.Find("read 120");
  ASSERT_GT(again, started);
  std::vector<int> loads = LoadsAfter(run, again);
  ASSERT_EQ(loads.size(), 14u) << "a new game, then the menu";
  EXPECT_EQ(loads.back(), 47);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.trace.back().event, "exit 0");
}

TEST(FindTheMissing, AGameMatchesItsGoldenShot) {
  EXPECT_EQ(e2e::GoldenRunDiffers("activity9"), 0)
      << "if the change is meant, run tools/regenerate_golden.sh";
}

}  // namespace
