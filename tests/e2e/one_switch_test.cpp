// One switch alone (the space bar here): the voice choice, the menu and the
// answer marker move on by themselves, the switch chooses, goes on, and held
// goes back to the menu.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

constexpr uint8_t kBlue = 1, kLightCyan = 11, kLightRed = 12;

int MarkedPlace(const e2e::Screen& s, uint8_t c) {
  int found = 0;
  for (int p = 1; p <= 4; ++p)
    if (s.Count(120 * p - 90, 310, 120 * p + 15, 320, c) == 106 * 11) found = found ? -1 : p;
  return found;
}

TEST(OneSwitch, TheSwitchAloneGoesThroughAQuestionAndBack) {
  e2e::Options o;
  o.args = {"--scan", "1000"};
  // Steps of 1 s: the voice choice's second line from 1 s on; the menu scans
  // from about 2.1 s, its second row (activity 2) from about 3.1 s; the
  // question's marker stands under place 1 from about 6.4 s, place 2 a second
  // later.
  e2e::Run run = e2e::RunQez(
      "key SPACE\nwait 1500\nshot voice.png\nkey SPACE\nwait 2100\nshot menu.png\nkey SPACE\n"
      "wait 2900\nshot place1.png\nwait 1000\nshot place2.png\nkey SPACE\nwait 12000\n"
      "shot judged.png\nkey SPACE\nwait 3600\nshot next.png\nkey SPACE\nwait 12000\n"
      "shot judged2.png\nhold SPACE 3100\nwait 3000\nshot back.png\n",
      o);
  EXPECT_EQ(run.exit_code, 0) << "the menu's scanning ends the run with its script";
  EXPECT_GT(run.Shot("voice.png").Count(76, 239, 468, 256, kLightCyan), 100);
  EXPECT_GT(run.Shot("menu.png").Count(76, 188, 483, 205, kLightCyan), 100) << "row 2 framed";
  EXPECT_EQ(MarkedPlace(run.Shot("place1.png"), kLightCyan), 1);
  EXPECT_EQ(MarkedPlace(run.Shot("place2.png"), kLightCyan), 2);
  EXPECT_GE(MarkedPlace(run.Shot("judged.png"), kLightRed), 1);
  EXPECT_EQ(MarkedPlace(run.Shot("next.png"), kLightCyan), 1) << "the next question";
  EXPECT_GT(run.Shot("back.png").Count(100, 72, 436, 120, kBlue), 10000) << "the menu again";
  EXPECT_GE(MarkedPlace(run.Shot("judged2.png"), kLightRed), 1);
}

}  // namespace

namespace {

constexpr uint8_t kYellow = 14, kLightBlue = 9;

// Pixels of the ring's colours in the 13 x 13 square where the ring of an
// upper-grid place stands (its picture is not picture 2 in these games).
int RingPixels(const e2e::Screen& s, int place) {
  const int cx = 650 - 160 * place + 28, cy = 17;
  return s.Count(cx - 6, cy - 6, cx + 6, cy + 6, kYellow) +
         s.Count(cx - 6, cy - 6, cx + 6, cy + 6, kBlue) +
         s.Count(cx - 6, cy - 6, cx + 6, cy + 6, kLightBlue);
}

TEST(OneSwitch, ActivityNinesRingMovesOnAndAHeldSwitchLeaves) {
  e2e::Options o;
  o.args = {"--scan", "1000"};
  // The menu's own keys keep their meaning while it scans.
  e2e::Run run = e2e::RunQez(
      "key SPACE\nwait 100\nkey 2\nwait 3000\nkey 9\nwait 1000\nkey SPACE\nwait 600\n"
      "shot first.png\nwait 1000\nshot second.png\nhold SPACE 3100\nwait 3000\nshot menu.png\n",
      o);
  EXPECT_EQ(run.exit_code, 0);
  const e2e::Screen first = run.Shot("first.png"), second = run.Shot("second.png");
  EXPECT_GT(RingPixels(first, 1), RingPixels(second, 1));
  EXPECT_GT(RingPixels(second, 2), RingPixels(first, 2));
  EXPECT_GT(run.Shot("menu.png").Count(100, 72, 436, 120, kBlue), 10000) << "back on the menu";
}

TEST(TouchInActivityNine, TapsOnTheEmptyPlacesFindThemAndALongTouchLeaves) {
  // With seed 1 the three pictures missing below are places 2, 4 and 8; a tap
  // on the lower grid's empty place is Enter there. After the game a long
  // touch is ESC.
  e2e::Run run = e2e::RunQez(
      "tap 320 400\nwait 100\ntap 150 245\nwait 3000\ntap 200 320\nwait 1000\ntap 300 300\n"
      "wait 500\ntap 400 280\nwait 8000\ntap 90 280\nwait 8000\ntap 90 380\nwait 12000\n"
      "shot done.png\ntouch 300 300 800\nwait 3000\nshot menu.png\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_GE(run.Find("read 57"), 0) << "the menu's row 9";
  EXPECT_GT(run.Shot("done.png").Count(0, 455, 639, 470, kLightRed), 50) << "the closing line";
  EXPECT_GT(run.Shot("menu.png").Count(100, 72, 436, 120, kBlue), 10000);
}

}  // namespace
