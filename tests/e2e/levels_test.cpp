// The level that follows the child lasts from one run to the next: it is
// rebuilt from the record the run keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "host/progress.h"

namespace {

// Title, no voice, then activity 1: each question answered at place 1 or 2,
// the next asked with SPACE. `who`: the key that chooses the child, where
// the program asks.
std::string SizesSession(int questions, const std::string& who = "") {
  std::string s = "key SPACE\nwait 100\nkey 2\nwait 1000\n";
  if (!who.empty()) s += "key " + who + "\nwait 1000\n";
  s += "wait 2000\nkey 1\n";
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

// Two children: each has a level of their own, rebuilt from their own
// answers, and what they answer is recorded as theirs at the level it was
// asked at.
TEST(Levels, EachChildFollowsTheirOwnAnswersAndTheRecordSaysWhoAndAtWhichLevel) {
  const struct {
    const char* key;
    int child;
    const char* first_move;
  } cases[] = {
      {"1", 12, "level 1 2"},  // five right before: stands at 3, goes down to 2
      {"2", 31, "level 1 1"},  // none before: stands at 2, goes down to 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child);
    e2e::Options o;
    o.dir = e2e::MakeTempDir();
    o.set_dat = "0011\r\n";
    const std::string record = o.dir + "/progress.sqlite";
    progress::Start(record);
    for (int i = 0; i < 5; ++i) progress::Record('1', progress::Kind::kAnswer, true, 1000, 12, 2);
    progress::Stop();
    e2e::WriteFile(o.dir + "/qez.conf", "children = 12 31\n");
    o.args = {"--progress", record, "--level", "auto"};
    const e2e::Run run = e2e::RunQez(SizesSession(8, c.key), o);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ASSERT_EQ(run.Events("child").size(), 1u);
    EXPECT_EQ(run.Events("child")[0].event, "child " + std::to_string(c.child));
    const std::vector<std::string> moves = LevelMoves(run);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), c.first_move);

    std::vector<progress::Answer> answers;
    std::string error;
    ASSERT_TRUE(progress::ReadAnswers(record, answers, error)) << error;
    ASSERT_EQ(answers.size(), 5u + 9u);
    const int first_level = c.child == 12 ? 3 : 2;
    for (size_t i = 5; i < answers.size(); ++i) EXPECT_EQ(answers[i].child, c.child) << i;
    EXPECT_EQ(answers[5].level, first_level);
  }
}

}  // namespace
