// The harness contract itself: script errors, the clock, keys, shots, trace.
#include "harness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(Harness, ScriptErrorGivesItsLineAndCode2BeforeAnythingRuns) {
  e2e::Run run = e2e::RunQez("wait 10\nkey NOSUCHKEY\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
  EXPECT_TRUE(run.trace.empty());
}

TEST(Harness, BadOptionIsRefused) {
  e2e::Options o;
  o.args = {"--scale", "zero"};
  e2e::Run run = e2e::RunQez("quit\n", o);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("--scale"), std::string::npos);
}

TEST(Harness, TraceStartsWithStartAndEndsWithExit) {
  e2e::Run run = e2e::RunQez("wait 5\nquit\n");
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.front().event, "start");
  EXPECT_EQ(run.trace.back().event, "exit 0");
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace

namespace {

std::vector<std::string> Tones(const e2e::Run& run) {
  std::vector<std::string> tones;
  for (const e2e::TraceLine& t : run.Events("tone"))
    tones.push_back(std::to_string(t.ms) + " " + t.event);
  return tones;
}

TEST(Harness, RandomNumbersArePureFunctionsOfTheSeedAndTheVirtualClock) {
  // The menu's opening clicks draw their pitches at random.
  const std::string script = "wait 100\nkey SPACE\nwait 100\nkey 2\nwait 1500\nkey ESC\n";
  e2e::Options seven, eight;
  seven.args = {"--seed", "7", "/S"};
  eight.args = {"--seed", "8", "/S"};
  e2e::Run a = e2e::RunQez(script, seven), b = e2e::RunQez(script, seven),
           c = e2e::RunQez(script, eight);
  ASSERT_GT(Tones(a).size(), 30u);
  EXPECT_EQ(Tones(a), Tones(b));
  EXPECT_NE(Tones(a), Tones(c));
}

TEST(Harness, WithoutADisplayTheWindowedProgramSaysSoInOneLineAndEnds) {
  std::string dir = e2e::MakeTempDir();
  std::string err_path = dir + "/stderr.txt";
  std::string command =
      "cd '" + dir + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + QEZ_BINARY +
      "' --data-dir '" + QEZ_RUNTIME_DATA_DIR + "' 2> '" + err_path + "' > /dev/null < /dev/null";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string err = e2e::ReadFile(err_path);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("window"), std::string::npos) << err;
}

}  // namespace

TEST(Harness, ALongSilentWaitIsPassedOverWithTheTraceOfEverySampleRendered) {
  // Unheard (no audio file) the silent stretches are passed over a tick at a
  // time; with an audio file every sample is rendered. Both must give the
  // same events at the same moments: the title tune on the card, a long wait
  // on a question, the answer's faces on the speaker and its spoken praise,
  // a held key.
  const std::string script =
      "wait 4000\nkey SPACE\nwait 300\nkey 1\nwait 2000\nkey 1\nwait 3500\nwait 120000\n"
      "key ENTER\nwait 9000\nkey SPACE\nwait 3500\nwait 60000\nhold ESC 30000\nkey ENTER\n"
      "wait 9000\nkey ESC\nwait 2000\nkey ESC\nwait 500\n";
  const e2e::Run unheard = e2e::RunQez(script);
  e2e::Options o;
  o.args = {"--audio-out", "sound.wav"};
  const e2e::Run heard = e2e::RunQez(script, o);
  ASSERT_EQ(unheard.exit_code, 0) << unheard.err;
  ASSERT_EQ(heard.exit_code, 0) << heard.err;
  ASSERT_EQ(unheard.trace.size(), heard.trace.size());
  for (size_t i = 0; i < heard.trace.size(); ++i) {
    ASSERT_EQ(unheard.trace[i].ms, heard.trace[i].ms) << i << " " << heard.trace[i].event;
    ASSERT_EQ(unheard.trace[i].event, heard.trace[i].event) << i;
  }
  EXPECT_NE(heard.First("voice start"), nullptr);
  EXPECT_NE(heard.First("tone "), nullptr);
  EXPECT_GT(heard.trace.back().ms, 240000u);
}
