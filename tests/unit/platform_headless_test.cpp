// The headless harness against the platform services: the virtual clock, the
// script's timing and key names, screenshots and the end of the script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/png.h"
#include "platform/backend/headless.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/palette.h"
#include "platform/program.h"
#include "platform/timing.h"

namespace {

// Each scenario runs in a child process, since the end of a script ends the
// program.
void Scenario(const std::string& script, const std::function<bool()>& body) {
  // Tests run in parallel: each needs a script file of its own.
  static int count = 0;
  // The test's name and the process id keep parallel runs apart; the counter keeps apart the
  // scenarios of one test.
  std::string path = ::testing::TempDir() + "qez-headless-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                     std::to_string(::getpid()) + "-" + std::to_string(count++) + ".txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the child opens it.
  std::ofstream(path) << script;
  // The child's exit code carries the result: 0 when the body holds, 1 when it does not, 3 when
  // the harness would not start. _Exit skips the exit handlers and static destructors. What the
  // body changes in memory is lost with the child, so it can report back only through this code.
  EXPECT_EXIT(
      {
        Options o;
        o.headless = true;
        o.script = path;
        SetCurrentOptions(o);
        keyboard::Clear();
        if (!headless::Start(o)) std::_Exit(3);
        std::_Exit(body() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Takes just the codes already waiting; one read more would block, and so move the clock on or end
// the script.
std::vector<int> ReadAll() {
  std::vector<int> codes;
  while (keyboard::CodesWaiting() > 0) codes.push_back(ReadKeyCode());
  return codes;
}

TEST(Headless, BlockingReadMovesTheClockToTheNextAction) {
  // The first key is due at 0, so reading it costs no time; the second read finds nothing waiting
  // and jumps straight to 100.
  Scenario("key a\nwait 100\nkey b\n", [] {
    return ReadKeyCode() == 'a' && timing::NowMs() == 0 && ReadKeyCode() == 'b' &&
           timing::NowMs() == 100;
  });
}

TEST(Headless, WaitsAndPollsAdvanceTheClock) {
  Scenario("wait 30\nkey x\nwait 100\nkey y\n", [] {
    WaitMs(50);
    if (timing::NowMs() != 50 || !KeyWaiting() || ReadKeyCode() != 'x') return false;
    int polls = 0;
    while (!KeyWaiting()) ++polls;
    // The second key is due at 30 + 100 = 130, which is 80 ms after the wait ended at 50. At a
    // millisecond a poll, 79 come back empty and the eightieth finds it.
    return polls == 79 && timing::NowMs() == 130 && ReadKeyCode() == 'y';
  });
}

TEST(Headless, KeyNamesAndText) {
  Scenario("key UP F1 F10 #200 ENTER ESC TAB SPACE BACKSPACE CTRLBREAK H h\ntext Ab c\n", [] {
    WaitMs(1);
    // Extended keys give two codes, a 0 and then the scan code. The list comes to fifteen codes,
    // as many as the type-ahead buffer holds, so the text line after them adds nothing; the second
    // scenario tries text by itself.
    std::vector<int> want = {0, 72, 0, 59, 0, 68, 200, 13, 27, 9, 32, 8, 3, 'H', 'h'};
    if (ReadAll() != want) return false;
    WaitMs(1);
    return true;
  });
  Scenario("text Ab c\n", [] {
    WaitMs(1);
    return ReadAll() == std::vector<int>{'A', 'b', ' ', 'c'};
  });
}

TEST(Headless, TheTypeAheadBufferHoldsFifteenCodes) {
  // Twenty letters are typed at one moment; the five that find no room are dropped.
  Scenario("text abcdefghijklmnopqrst\n", [] {
    WaitMs(1);
    return ReadAll().size() == 15;
  });
}

TEST(Headless, AShotIsTheScreenAtThatMoment) {
  std::string shot =
      ::testing::TempDir() + "qez-headless-shot-" + std::to_string(::getpid()) + ".png";
  Scenario("wait 10\nshot " + shot + "\nkey x\n", [shot] {
    int16_t d = 0, m = 0;
    InitGraph(d, m, "");
    SetFillStyle(SolidFill, LightRed);
    Bar(0, 0, 9, 9);
    // Passes the 10 ms mark, where the shot is taken with the bar already drawn.
    WaitMs(20);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // Bar includes both its corners, so pixels 0 to 9 of the top row are red and pixel 10 is the
    // first one outside.
    return png::ReadIndexed(shot, kPalette, px, w, h) && w == 640 && h == 480 &&
           px[0] == LightRed && px[10] == Black;
  });
}

bool quit_handler_ran = false;
// The scenario bodies return false, which would exit with 1, so the expected 0 comes from this
// handler.
void QuitHandler() {
  quit_handler_ran = true;
  program::ExitProgram(quit_handler_ran ? 0 : 1);
}

TEST(Headless, WhenTheScriptIsUsedUpTheNextWaitForInputEndsTheProgram) {
  Scenario("wait 40\n", [] {
    program::SetQuitHandler(QuitHandler);
    ReadKeyCode();  // never returns: the script is used up
    return false;
  });
  Scenario("key a\n", [] {
    program::SetQuitHandler(QuitHandler);
    ReadKeyCode();
    // Polling, too, has to use up the script and end the program; otherwise this loop would not
    // end.
    while (!KeyWaiting()) {
    }
    return false;
  });
}

// A quit ends the program where the script stands: the shutdown steps run
// once, after the harness's wait has returned, so their own waits neither
// move the clock nor carry out what the script holds after the quit.
struct QuitSteps {
  int at_quit = 0;
  std::string unwritten_shot;
} quit_steps;

TEST(Headless, QuitRunsTheShutdownStepsOnceOutsideTheHarness) {
  // Set before the scenario starts, so that the script and the handler in the child name the same
  // file.
  quit_steps.unwritten_shot =
      ::testing::TempDir() + "qez-headless-after-quit-" + std::to_string(::getpid()) + ".png";
  Scenario("wait 10\nquit\nshot " + quit_steps.unwritten_shot + "\nkey a\n", [] {
    program::SetAtQuit([] { ++quit_steps.at_quit; });
    program::SetQuitHandler([] {
      WaitMs(5);
      bool polled = KeyWaiting();
      bool shot = ::access(quit_steps.unwritten_shot.c_str(), F_OK) == 0;
      // The script quits at 10 ms: the handler's own 5 ms wait must leave the clock there, and the
      // shot and the key that follow the quit must not have happened.
      bool ok = quit_steps.at_quit == 1 && timing::NowMs() == 10 && !polled && !shot;
      program::ExitProgram(ok ? 0 : 1);
    });
    for (;;) WaitMs(1);
    return false;
  });
}

TEST(Headless, ScriptErrorsNameTheirLine) {
  struct Case {
    const char* script;
    int line;
  } cases[] = {
      {"wait\n", 1},
      {"wait 10\nkey\n", 2},
      {"# c\n\nkey NOPE\n", 3},
      {"mouse 640 0\n", 1},
      {"click 1 2 middle\n", 1},
      {"press up\n", 1},
      {"shot\n", 1},
      {"quit now\n", 1},
      {"frobnicate\n", 1},
      {"key #256\n", 1},
      {"text\n", 1},
      {"tap 1\n", 1},
      {"tap 1 2 3\n", 1},
      {"tap 640 0\n", 1},
      {"touch 1 2\n", 1},
      {"touch 1 2 0\n", 1},
      {"wait 1\npad X\n", 2},
      {"pad A -5\n", 1},
  };
  for (const Case& c : cases) {
    int line = 0;
    std::string error;
    EXPECT_FALSE(headless::CheckScript(c.script, line, error)) << c.script;
    EXPECT_EQ(line, c.line) << c.script;
    EXPECT_FALSE(error.empty());
  }
  int line = 0;
  std::string error;
  // A # with a number directly after it is a key code, while a # standing alone starts a comment,
  // so "key 1 #7 # x y" presses two keys.
  EXPECT_TRUE(headless::CheckScript(
      "# comment\n  \nwait 5 # trailing\nkey 1 #7 # x y\nclick 10 20 right\npress left\n"
      "release left\nmouse 0 479\nshot a.png\ntap 1 2\ntap 1 2 30 40\ntouch 5 6 700\n"
      "pad UP\npad B 3000\npad START\nquit\n",
      line, error))
      << error;
}

}  // namespace
