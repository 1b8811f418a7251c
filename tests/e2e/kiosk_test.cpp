// The child-proof mode through the harness: a child's keys and the window's
// close keep the program on the menu; a parent's long press leaves it or opens
// the settings.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

constexpr uint8_t kLightCyan = 11, kYellow = 14;

const std::string kToMenu = "key SPACE\nkey 2\nwait 1000\n";

e2e::Run Kiosk(const std::string& script) {
  e2e::Options o;
  o.args = {"--kiosk"};
  return e2e::RunQez(script, o);
}

bool IsMenu(const e2e::Screen& s) {
  return s.ok && s.At(5, 5) == kYellow && s.At(320, 240) != kLightCyan;
}
bool IsSettings(const e2e::Screen& s) {
  return s.ok && s.At(5, 5) == kLightCyan;
}

TEST(Kiosk, OnlyALongPressLeavesTheMenuOrOpensTheSettings) {
  e2e::Run run = Kiosk(kToMenu +
                       "key ESC\nwait 200\n"  // a child's tap
                       "quit\nwait 200\n"     // the window's close, Alt+F4
                       "key 0 o O END\nwait 200\n"
                       "hold ESC 2900\nwait 200\n"
                       "shot still.png\n"
                       "hold 0 3200\nwait 200\n"
                       "shot settings.png\n"
                       "key ESC\nwait 1500\n"  // the settings screen is left as always
                       "hold ESC 3500\nwait 1000\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(IsMenu(e2e::LoadShot(run.Path("still.png"))));
  EXPECT_TRUE(IsSettings(e2e::LoadShot(run.Path("settings.png"))));
  EXPECT_EQ(run.Events("settings write").size(), 1u);
  // The program ends three seconds into the last press, not when it ends.
  const e2e::TraceLine* exit = run.First("exit");
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->event, "exit 0");
  EXPECT_EQ(exit->ms, run.Events("read 27").back().ms + 3000);
}

TEST(Kiosk, TheMenuTellsTheParentOnItsBottomRowAndIsOtherwiseUnchanged) {
  e2e::Run run = Kiosk(kToMenu + "shot menu.png\n");
  e2e::Screen shot = e2e::LoadShot(run.Path("menu.png"));
  e2e::Screen golden = e2e::LoadShot(std::string(QEZ_SOURCE_DIR) + "/tests/golden/menu.png");
  ASSERT_TRUE(shot.ok && golden.ok);
  const e2e::Area picture{480, 19, 620, 460}, hint{20, 440, 619, 455};
  int differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (!picture.Holds(x, y) && !hint.Holds(x, y)) differ += shot.At(x, y) != golden.At(x, y);
  EXPECT_EQ(differ, 0);
  // One line of text, inside the yellow border.
  EXPECT_GT(shot.Count(20, 444, 619, 451, kLightCyan), 300);
  EXPECT_EQ(shot.Count(20, 440, 619, 443, kLightCyan) + shot.Count(20, 452, 619, 455, kLightCyan),
            0);
  EXPECT_EQ(golden.Count(20, 440, 619, 455, kLightCyan), 0);
}

TEST(Kiosk, WithoutItEscOnTheMenuEndsAtOnceAndAHoldIsAnOrdinaryKey) {
  e2e::Run run = e2e::RunQez(kToMenu + "hold ESC 5000\nwait 100\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.First("exit")->ms, run.First("read 27")->ms);
}

TEST(Kiosk, AHoldWantsOneKeyOfOneCodeAndATime) {
  for (const char* line : {"hold ESC", "hold ESC x", "hold UP 100", "hold ESC 0", "hold 1 2 3"}) {
    SCOPED_TRACE(line);
    e2e::Run run = e2e::RunQez(std::string("wait 10\n") + line + "\n");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("script line 2: hold wants"), std::string::npos) << run.err;
  }
}

}  // namespace
