// A child with a finger, a mouse or a game pad alone: from the title to an
// answer and back to the menu, with the mouse flag off and on.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

constexpr uint8_t kBlue = 1, kLightCyan = 11, kLightRed = 12;

// The title, the voice choice's second line (no voice), the menu's row of
// activity 2 (text row 11) and its first question, up to the marker.
const std::string kTapsToQuestion =
    "tap 320 400\nwait 100\ntap 150 245\nwait 3000\ntap 200 194\nwait 3500\n";

std::string TapPlace(int place) {
  return "tap " + std::to_string(120 * place - 40) + " 250\nwait 12000\nshot judged.png\n";
}

e2e::Options WithSettings(const std::string& line) {
  e2e::Options o;
  o.set_dat = line + "\r\n";
  return o;
}

// The place whose marker bar is all light red, or 0.
int MarkedPlace(const e2e::Screen& s) {
  for (int p = 1; p <= 4; ++p) {
    const int x1 = 120 * p - 90, x2 = 120 * p + 15;
    if (s.Count(x1, 310, x2, 320, kLightRed) == (x2 - x1 + 1) * 11) return p;
  }
  return 0;
}

// The menu's blue band is on the screen.
bool IsMenu(const e2e::Screen& s) {
  return s.Count(100, 72, 436, 120, kBlue) > 10000;
}

TEST(TouchAndPad, TapsAloneAnswerAndGoBackWithTheMouseFlagOffOrOn) {
  for (const char* flags : {"0011", "1011"}) {
    SCOPED_TRACE(flags);
    // The right place, then a tap on it; a long touch goes back to the menu
    // and a touch held 3 s on the exit row ends the program.
    const int right = MarkedPlace(
        e2e::RunQez(kTapsToQuestion + TapPlace(1), WithSettings(flags)).Shot("judged.png"));
    ASSERT_GE(right, 1);
    e2e::Run run = e2e::RunQez(kTapsToQuestion + TapPlace(right) +
                                   "touch 300 250 1000\nwait 3000\nshot menu.png\n"
                                   "tap 200 374\nwait 500\nshot still.png\n"
                                   "touch 200 374 3200\nwait 100\n",
                               WithSettings(flags));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_GE(run.Find("read 50"), 0) << "the menu's row 2 is its key";
    EXPECT_GE(run.Find("tone 460"), 0) << "the tapped place was judged right";
    EXPECT_TRUE(IsMenu(run.Shot("menu.png")));
    EXPECT_TRUE(IsMenu(run.Shot("still.png"))) << "a tap on the exit row ends nothing";
    EXPECT_EQ(run.Events("exit ").back().event, "exit 0");
  }
}

TEST(TouchAndPad, ALongTouchOrTwoFingersAfterJudgingGoBack) {
  const struct {
    const char* flags;
    const char* gesture;
  } cases[] = {
      {"0011", "touch 300 250 700"},        {"0011", "tap 300 250 340 250"},
      {"1011", "touch 300 250 700"},        {"1011", "tap 300 250 340 250"},
      {"1011", "tap 300 250\nwait 3500\n"},  // one finger: the next question
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flags) + " " + c.gesture);
    e2e::Run run =
        e2e::RunQez(kTapsToQuestion + TapPlace(1) + c.gesture + "\nwait 3000\nshot after.png\n",
                    WithSettings(c.flags));
    const bool one_finger = std::string(c.gesture).find("340") == std::string::npos &&
                            std::string(c.gesture).rfind("touch", 0) != 0;
    EXPECT_EQ(IsMenu(run.Shot("after.png")), !one_finger);
  }
}

TEST(TouchAndPad, TapsOnTheSettingsRowsToggleAndTheHintsLeave) {
  // Row 3 (the sound) toggled, then row 1 (the mouse), then the hints leave.
  e2e::Run run = e2e::RunQez(
      "key SPACE\nwait 100\nkey 2\nwait 3000\nkey 0\nwait 500\ntap 300 285\nwait 200\n"
      "tap 300 165\nwait 200\ntap 200 410\nwait 100\n",
      WithSettings("0011"));
  ASSERT_FALSE(run.Events("settings write").empty());
  EXPECT_EQ(run.Events("settings write").front().event, "settings write 1001");
}

TEST(TouchAndPad, APadAloneGoesFromTheTitleToAnAnswerAndBackWithTheMouseFlagOffOrOn) {
  // A ends the title; on the voice choice and the menu the arrows move a frame
  // and A chooses; in the question the arrows and A are the keys, the mouse
  // on or not; B goes back.
  for (const char* flags : {"0011", "1011"}) {
    SCOPED_TRACE(flags);
    e2e::Run run = e2e::RunQez(
        "pad A\nwait 100\npad DOWN\nwait 50\nshot voice.png\npad A\nwait 3000\npad DOWN\n"
        "wait 50\nshot menu.png\npad A\nwait 3500\npad RIGHT\nwait 50\nshot marker.png\n"
        "pad START\nwait 12000\nshot judged.png\npad B\nwait 3000\nshot back.png\n"
        "pad B 3100\nwait 100\n",
        WithSettings(flags));
    EXPECT_EQ(run.exit_code, 0);
    const e2e::Screen& voice = run.Shot("voice.png");
    EXPECT_GT(voice.Count(76, 239, 468, 256, kLightCyan), 100) << "the second line";
    EXPECT_EQ(voice.Count(76, 179, 468, 196, kLightCyan), 0);
    EXPECT_GT(run.Shot("menu.png").Count(76, 188, 483, 205, kLightCyan), 100) << "row 2 framed";
    EXPECT_GE(run.Find("read 50"), 0);
    const e2e::Screen& marker = run.Shot("marker.png");
    EXPECT_EQ(marker.Count(150, 310, 255, 320, kLightCyan), 106 * 11) << "moved to place 2";
    EXPECT_EQ(marker.Count(30, 310, 135, 320, kLightCyan), 0);
    const int right = MarkedPlace(run.Shot("judged.png"));
    ASSERT_GE(right, 1);
    EXPECT_EQ(run.Find("tone 460") >= 0, right == 2) << "place 2 was chosen";
    EXPECT_TRUE(IsMenu(run.Shot("back.png")));
    EXPECT_EQ(run.Events("exit ").back().event, "exit 0");
  }
}

// The answer rows name the hand in use: a finger once the menu was tapped
// (the mouse flag off), the switch while scanning. Keys alone keep the keys'
// rows (the activity goldens), and so does a key after a tap, from the rows
// drawn next. Help page 2 tells of the finger on its empty line once a
// finger was used.
TEST(TouchAndPad, TheHintRowsNameTheHandInUse) {
  for (const char* name : {"touch-hints", "switch-hints"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(e2e::GoldenRunDiffers(name), 0)
        << "if the change is meant, run tools/regenerate_golden.sh";
  }
  // The rows after judging (right of the face), by keys, a tap then keys, taps.
  const std::string start = "key SPACE\nkey 2\nwait 1000\n";
  const std::string judged = "wait 9000\nshot next.png\n";
  const e2e::Screen by_keys =
      e2e::RunQez(start + "key 4\nwait 3500\nkey ENTER\n" + judged).Shot("next.png");
  const e2e::Screen tap_then_key =
      e2e::RunQez(start + "tap 200 230\nwait 3500\nkey ENTER\n" + judged).Shot("next.png");
  const e2e::Screen by_taps =
      e2e::RunQez(start + "tap 200 230\nwait 3500\ntap 100 300\n" + judged).Shot("next.png");
  int keys_rows = 0, differ_from_keys = 0, differ_from_taps = 0;
  for (int y = 400; y <= 440; ++y)
    for (int x = 50; x <= 495; ++x) {
      keys_rows += by_keys.At(x, y) != 0;
      differ_from_keys += tap_then_key.At(x, y) != by_keys.At(x, y);
      differ_from_taps += by_taps.At(x, y) != by_keys.At(x, y);
    }
  EXPECT_GT(keys_rows, 0);
  EXPECT_EQ(differ_from_keys, 0);
  EXPECT_GT(differ_from_taps, 0);
  // Help page 2's line 16 (from column 7, 28 characters): by a tap, and by keys.
  for (bool tapped : {true, false}) {
    const e2e::Screen page = e2e::RunQez(start +
                                         (tapped ? "tap 200 355\nwait 3000\ntap 320 240\n"
                                                 : "key H\nwait 3000\nkey ENTER\n") +
                                         "wait 3000\nshot help.png\n")
                                 .Shot("help.png");
    const int area = 28 * 16 * 16;
    EXPECT_EQ(page.Count(112, 279, 112 + 28 * 16 - 1, 294, 0) < area, tapped) << tapped;
  }
}

}  // namespace
