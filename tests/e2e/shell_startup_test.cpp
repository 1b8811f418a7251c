// Start-up, the title and choice screens, the main menu and the shutdown, as
// a user meets them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr uint8_t kBlack = 0, kBlue = 1, kLightGreen = 10, kLightRed = 12, kLightMagenta = 13,
                  kYellow = 14, kWhite = 15;

// Sound off keeps the trace free of clicks where a test does not look at them.
e2e::Options WithSettings(const std::string& line) {
  e2e::Options o;
  o.set_dat = line + "\r\n";
  return o;
}

// Past the title and the choice screen: the menu is drawn by 1000 ms.
const std::string kToMenu = "key SPACE\nkey 2\nwait 1000\n";

bool IsChoiceScreen(const e2e::Screen& s) {
  const int magenta = s.Count(0, 0, 639, 479, kLightMagenta);
  return magenta > 0 && magenta == s.Count(180, 20, 467, 51, kLightMagenta) &&
         s.Count(80, 180, 463, 195, kYellow) > 0 && s.Count(80, 240, 463, 255, kYellow) > 0 &&
         s.Count(0, 0, 639, 479, kYellow) ==
             s.Count(80, 180, 463, 195, kYellow) + s.Count(80, 240, 463, 255, kYellow);
}

bool IsMenuScreen(const e2e::Screen& s) {
  return s.Count(0, 0, 639, 18, kYellow) == 640 * 19 && s.At(19, 19) == kBlack &&
         s.At(100, 72) == kBlue && s.At(436, 120) == kBlue;
}

bool IsSettingsScreen(const e2e::Screen& s) {
  return s.At(0, 0) == 11 && s.At(40, 40) == kBlue && s.At(599, 439) == kBlue;
}

struct Region {
  int x1, y1, x2, y2;
  std::vector<uint8_t> colours;  // the colours allowed inside
  uint8_t must;                  // a colour that must occur inside (255: none)
};

// Every pixel of the area (x1, y1)-(x2, y2) has a colour its first containing
// region allows, or `outside` when no region contains it.
void ExpectLayout(const e2e::Screen& s, int x1, int y1, int x2, int y2,
                  const std::vector<Region>& regions, uint8_t outside) {
  int wrong = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const Region* in = nullptr;
      for (const Region& r : regions)
        if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) {
          in = &r;
          break;
        }
      bool ok = false;
      if (!in) {
        ok = s.At(x, y) == outside;
      } else {
        for (uint8_t c : in->colours) ok = ok || s.At(x, y) == c;
      }
      if (!ok && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(s.At(x, y));
    }
  for (const Region& r : regions)
    if (r.must != 255) {
      EXPECT_GT(s.Count(r.x1, r.y1, r.x2, r.y2, r.must), 0)
          << "nothing of colour " << int(r.must) << " in (" << r.x1 << ", " << r.y1 << ")-(" << r.x2
          << ", " << r.y2 << ")";
    }
}

std::vector<int> Reads(const e2e::Run& run) {
  std::vector<int> codes;
  for (const e2e::TraceLine& t : run.Events("read ")) codes.push_back(std::stoi(t.event.substr(5)));
  return codes;
}

TEST(ShellTitle, BarsTextsAndLettersStandWhereTheyBelong) {
  e2e::Run run = e2e::RunQez("wait 10\nshot t.png\n", WithSettings("0100"));
  e2e::Screen s = run.Shot("t.png");
  // The upper left, beside the picture: the magenta title block and four lines.
  ExpectLayout(s, 0, 0, 361, 317,
               {{5, 5, 340, 150, {kLightMagenta, kBlue}, kBlue},
                {110, 180, 285, 187, {kBlack, kYellow}, kYellow},
                {110, 190, 285, 197, {kBlack, kYellow}, kYellow},
                {10, 240, 361, 255, {kBlack, kLightRed}, kLightRed},
                {10, 260, 361, 275, {kBlack, kLightRed}, kLightRed}},
               kBlack);
  // The title is 9 characters at size 4; the second line is "-1-" in the middle.
  EXPECT_GT(s.Count(10, 10, 297, 41, kBlue), 0);
  EXPECT_EQ(s.Count(10, 10, 297, 41, kBlue), s.Count(5, 5, 340, 85, kBlue));
  EXPECT_EQ(s.Count(10, 90, 297, 121, kBlue), s.Count(106, 90, 201, 121, kBlue));
  EXPECT_GT(s.Count(106, 90, 201, 121, kBlue), 0);
  // The lower third: white, light red and black bars, the letters in green.
  ExpectLayout(s, 0, 318, 639, 479,
               {{210, 378, 409, 417, {kBlack, kLightGreen}, kLightGreen},
                {100, 328, 539, 469, {kBlack}, 255},
                {50, 323, 589, 474, {kLightRed}, 255}},
               kWhite);
}

TEST(ShellTitle, TheKeyThatEndsTheTitleIsConsumedAndTheChoiceWaitsForAnother) {
  // With sound on the key also ends the title tune; with sound off the key
  // read simply waits.
  for (const char* line : {"0100", "0110"}) {
    SCOPED_TRACE(line);
    e2e::Run run = e2e::RunQez(
        "wait 50\nkey A\nwait 500\nshot c.png\nkey 2\nwait 1000\nshot m.png\n", WithSettings(line));
    EXPECT_EQ(Reads(run), (std::vector<int>{'A', '2'}));
    EXPECT_EQ(run.First("read 65")->ms, 50u);
    EXPECT_TRUE(IsChoiceScreen(run.Shot("c.png")));
    EXPECT_TRUE(IsMenuScreen(run.Shot("m.png")));
  }
}

TEST(ShellTitle, APictureThatCannotLoadShowsItsErrorsThenTheRestOfTheTitle) {
  e2e::Options o = WithSettings("0100");
  o.args = {"--data-dir", e2e::MakeTempDir()};
  e2e::Run run = e2e::RunQez(
      "key a\nwait 1500\nkey b\nwait 1500\nshot t.png\nkey c\nwait 100\nshot c.png\n", o);
  // One key for the load error, one for the status screen, one for the title.
  EXPECT_EQ(Reads(run), (std::vector<int>{'a', 'b', 'c'}));
  e2e::Screen t = run.Shot("t.png");
  EXPECT_EQ(t.Count(370, 0, 639, 317, 0), 270 * 318);
  EXPECT_EQ(t.Count(0, 318, 639, 322, kWhite), 640 * 5);
  EXPECT_GT(t.Count(210, 378, 409, 417, kLightGreen), 0);
  EXPECT_TRUE(IsChoiceScreen(run.Shot("c.png")));
}

TEST(ShellTitle, AnExtendedKeyGivesItsScanCodeToTheChoiceScreen) {
  e2e::Run run = e2e::RunQez("key UP\nwait 100\nshot c.png\nkey 3\nwait 1000\nshot m.png\n",
                             WithSettings("0100"));
  EXPECT_EQ(Reads(run), (std::vector<int>{0, 72, '3'}));
  EXPECT_TRUE(IsChoiceScreen(run.Shot("c.png")));
  EXPECT_TRUE(IsMenuScreen(run.Shot("m.png")));
}

TEST(ShellChoice, OneTwoAndThreeChooseEveryOtherKeyIsIgnored) {
  const struct {
    const char* key;
    bool chooses;
  } cases[] = {{"1", true},  {"2", true},      {"3", true},   {"ESC", false}, {"4", false},
               {"a", false}, {"ENTER", false}, {"UP", false}, {"F1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    e2e::Run run =
        e2e::RunQez(std::string("key SPACE\nwait 50\nkey ") + c.key + "\nwait 3000\nshot s.png\n",
                    WithSettings("0100"));
    e2e::Screen s = run.Shot("s.png");
    EXPECT_EQ(IsMenuScreen(s), c.chooses);
    EXPECT_EQ(IsChoiceScreen(s), !c.chooses);
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(ShellChoice, RedrawsOverItselfWithoutClearing) {
  e2e::Run run = e2e::RunQez("key SPACE\nwait 50\nshot a.png\nkey x\nwait 50\nshot b.png\n",
                             WithSettings("0100"));
  EXPECT_EQ(run.Shot("a.png").pixels, run.Shot("b.png").pixels);
}

TEST(ShellMenu, LinesBandAndBorderStandWhereTheyBelong) {
  e2e::Run run = e2e::RunQez(kToMenu + "shot m.png\n", WithSettings("0100"));
  e2e::Screen s = run.Shot("m.png");
  // The 19-pixel yellow border all round.
  ExpectLayout(s, 0, 0, 639, 479,
               {{19, 19, 620, 460, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 255}},
               kYellow);
  // Left of the picture: the band with its text, the edition line, the twelve
  // menu lines and the heading on the text grid, the bottom line.
  std::vector<Region> regions = {{115, 90, 354, 113, {kBlue, kLightRed}, kLightRed},
                                 {100, 72, 436, 120, {kBlue}, 255},
                                 {70, 125, 229, 132, {kBlack, kYellow}, kYellow},
                                 {150, 400, 437, 423, {kBlack, kLightMagenta}, kLightMagenta}};
  const struct {
    int row, length;
    uint8_t colour;
  } lines[] = {{8, 16, kYellow},  {10, 24, kYellow}, {11, 25, kYellow},   {12, 25, kYellow},
               {13, 25, kYellow}, {14, 25, kYellow}, {15, 25, kYellow},   {16, 25, kYellow},
               {17, 25, kYellow}, {18, 25, kYellow}, {19, 25, kLightRed}, {20, 25, kYellow},
               {21, 25, kYellow}};
  for (const auto& l : lines) {
    // Every name ends with the 24th character; a 25th is a blank.
    const int last = 80 + 16 * std::min(l.length, 24) - 1;
    regions.push_back({80, 18 * l.row - 9, last, 18 * l.row + 6, {kBlack, l.colour}, l.colour});
  }
  ExpectLayout(s, 19, 19, 489, 460, regions, kBlack);
}

TEST(ShellMenu, OpeningEffectZoomsFrameByFrameWithAClickEach) {
  e2e::Run run =
      e2e::RunQez("key SPACE\nkey 2\nwait 200\nshot z.png\nwait 1000\n", WithSettings("0110"));
  const int chosen = run.Find("read 50");
  const int drawn = run.Find("picture load 47", chosen);
  ASSERT_GE(chosen, 0);
  ASSERT_GT(drawn, chosen);
  std::vector<uint64_t> clicks;
  for (int i = chosen; i < drawn; ++i) {
    const std::string& e = run.trace[i].event;
    if (e.rfind("tone ", 0) != 0 || e == "tone off") continue;
    const int hz = std::stoi(e.substr(5));
    EXPECT_GE(hz, 110);
    EXPECT_LE(hz, 219);
    ASSERT_EQ(run.trace[i + 1].event, "tone off");
    EXPECT_EQ(run.trace[i + 1].ms, run.trace[i].ms + 1);
    clicks.push_back(run.trace[i].ms);
  }
  ASSERT_EQ(clicks.size(), 33u);
  // Paced to be seen: a display frame or so a step.
  for (size_t i = 1; i < clicks.size(); ++i) EXPECT_EQ(clicks[i] - clicks[i - 1], 17u);

  // The shot at 200 ms holds the frames of every step that clicked before it,
  // each a yellow rectangle and a black one inside it, clipped at the edges.
  const uint64_t shot_ms = 200;
  int steps = 0;
  for (uint64_t t : clicks) steps += t < shot_ms;
  ASSERT_GT(steps, 5);
  ASSERT_LT(steps, 33);
  std::vector<uint8_t> expected(640 * 480, kBlack);
  auto rect = [&](int x1, int y1, int x2, int y2, uint8_t c) {
    for (int x = x1; x <= x2; ++x)
      for (int y : {y1, y2})
        if (x >= 0 && x < 640 && y >= 0 && y < 480) expected[y * 640 + x] = c;
    for (int y = y1; y <= y2; ++y)
      for (int x : {x1, x2})
        if (x >= 0 && x < 640 && y >= 0 && y < 480) expected[y * 640 + x] = c;
  };
  for (int i = 1; i <= steps; ++i) {
    rect(319 - 10 * i, 239 - 7 * i, 319 + 10 * i, 239 + 7 * i, kYellow);
    rect(319 - 9 * i, 239 - 6 * i, 319 + 9 * i, 239 + 6 * i, kBlack);
  }
  EXPECT_EQ(run.Shot("z.png").pixels, expected);
}

TEST(ShellMenu, OpeningEffectIsSilentWithSoundOff) {
  for (const char* line : {"0100", "0150"}) {
    e2e::Run run = e2e::RunQez(kToMenu, WithSettings(line));
    for (const e2e::TraceLine& t : run.Events("tone ")) EXPECT_EQ(t.event, "tone off") << line;
  }
}

TEST(ShellMenu, KeysAreTestedOneCodeAtATime) {
  // Invalid keys and the 0 of every extended key are dropped without a sign;
  // a scan code counts as the character with its code.
  const struct {
    const char* key;
    bool leaves_menu;
    bool settings;
  } cases[] = {{"x", false, false},    {"F1", false, false},    {"DOWN", false, false},
               {"LEFT", false, false}, {"RIGHT", false, false}, {"SPACE", false, false},
               {"0", true, true},      {"o", true, true},       {"O", true, true},
               {"END", true, true},    {"h", true, false},      {"H", true, false},
               {"UP", true, false},    {"5", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    e2e::Run run = e2e::RunQez(kToMenu + "shot a.png\nkey " + c.key + "\nwait 300\nshot b.png\n",
                               WithSettings("0100"));
    e2e::Screen a = run.Shot("a.png"), b = run.Shot("b.png");
    ASSERT_TRUE(IsMenuScreen(a));
    EXPECT_EQ(a.pixels != b.pixels, c.leaves_menu);
    EXPECT_EQ(IsSettingsScreen(b), c.settings);
  }
}

TEST(ShellMenu, ComingBackRedrawsTheWholeMenu) {
  // The settings screen, then the menu again with its opening effect and picture.
  e2e::Run run = e2e::RunQez(kToMenu + "key 0\nwait 100\nkey ESC\nwait 1000\nshot m.png\n",
                             WithSettings("0110"));
  EXPECT_EQ(run.Events("picture load 47").size(), 3u);
  EXPECT_EQ(run.Events("tone ").size(), 2u * (33 * 2 + 1));
  EXPECT_TRUE(IsMenuScreen(run.Shot("m.png")));
}

TEST(ShellShutdown, EscInTheMenuEndsAtOnceAndPutsTheMouseBack) {
  const struct {
    const char* settings;
    bool mouse;
  } cases[] = {{"0100", false}, {"1100", true}, {"5100", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    e2e::Run run =
        e2e::RunQez(kToMenu + "key ESC\nwait 500\nkey 1\nwait 500\n", WithSettings(c.settings));
    EXPECT_EQ(run.exit_code, 0);
    const int esc = run.Find("read 27");
    ASSERT_GE(esc, 0);
    std::vector<std::string> after;
    for (size_t i = esc + 1; i < run.trace.size(); ++i) {
      after.push_back(run.trace[i].event);
      EXPECT_EQ(run.trace[i].ms, run.trace[esc].ms);
    }
    const std::vector<std::string> expected = c.mouse
                                                  ? std::vector<std::string>{"mouse off", "exit 0"}
                                                  : std::vector<std::string>{"exit 0"};
    EXPECT_EQ(after, expected);
    EXPECT_EQ(run.Events("mouse start").size(), c.mouse ? 1u : 0u);
  }
}

TEST(ShellShutdown, ClosingTheWindowRunsTheSameShutdown) {
  e2e::Run run = e2e::RunQez(kToMenu + "key 0\nwait 100\nquit\n", WithSettings("1100"));
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_GE(run.trace.size(), 2u);
  EXPECT_EQ(run.trace[run.trace.size() - 2].event, "mouse off");
  EXPECT_EQ(run.trace.back().event, "exit 0");
  // Closed on the settings screen, the flags are kept as leaving it keeps them.
  ASSERT_EQ(run.Events("settings write").size(), 1u);
  EXPECT_EQ(run.trace[run.trace.size() - 3].event, "settings write 1100");
}

}  // namespace
