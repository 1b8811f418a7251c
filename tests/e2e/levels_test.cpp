// The level that follows the child lasts from one run to the next: it is
// rebuilt from the record the run keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "host/progress.h"

namespace {

// Title, no voice, then activity 1: each question answered at place 1 or 2,
// the next asked with SPACE.
std::string SizesSession(int questions) {
  std::string s = "key SPACE\nwait 100\nkey 2\nwait 3000\nkey 1\n";
  for (int q = 0; q < questions; ++q) {
    s += "wait 5000\n";
    if (q % 2) s += "key RIGHT\n";
    s += "key ENTER\nwait 9000\nkey SPACE\n";
  }
  return s + "wait 6000\nkey ENTER\nwait 9000\nkey ESC\nwait 3000\n";
}

std::vector<std::string> LevelMoves(const e2e::Run& run) {
  std::vector<std::string> moves;
  for (const e2e::TraceLine& line : run.Events("level ")) moves.push_back(line.event);
  return moves;
}

TEST(Levels, AFollowingLevelGoesOnFromTheRecordAndAFixedOneNeverMoves) {
  for (const char* level : {"auto", "2"}) {
    SCOPED_TRACE(level);
    // A record of five right answers in activity 1: at the next run's start
    // the level stands at 3, where the only move is down to 2.
    const std::string record = e2e::MakeTempDir() + "/progress.sqlite";
    progress::Start(record);
    for (int i = 0; i < 5; ++i) progress::Record('1', progress::Kind::kAnswer, true, 1000);
    progress::Stop();

    e2e::Options o;
    o.set_dat = "0011\r\n";
    o.args = {"--progress", record, "--level", level};
    const e2e::Run run = e2e::RunQez(SizesSession(8), o);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ASSERT_EQ(run.Events("answer ").size(), 9u);
    const std::vector<std::string> moves = LevelMoves(run);
    if (std::string(level) == "2") {
      EXPECT_TRUE(moves.empty()) << moves.front();
      continue;
    }
    ASSERT_FALSE(moves.empty()) << "three wrong of five never came in nine answers";
    EXPECT_EQ(moves.front(), "level 1 2");
  }
}

}  // namespace
