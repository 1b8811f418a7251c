// Questions and menu names said through the card: when they are, and that a
// key during one stops it without answering for the child.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

// The voice choice, then activity 4, whose question is said after its screen.
std::string ToActivity4(char voice) {
  return std::string("key SPACE\nkey ") + voice + "\nwait 1000\nkey 4\nwait 4000\n";
}

TEST(Spoken, AQuestionIsSaidOnlyWhenPraiseWouldBeAndTheChoiceAsksForIt) {
  const struct {
    const char* name;
    char voice;  // '1' the card, '2' no voice
    std::vector<std::string> args;
    std::string conf;  // qez.conf; empty: none
    bool said;
  } cases[] = {
      {"headless default", '1', {}, "", false},
      {"the option", '1', {"--spoken-questions", "yes"}, "", true},
      {"qez.conf", '1', {}, "spoken_questions = yes\n", true},
      {"the option over qez.conf",
       '1',
       {"--spoken-questions=no"},
       "spoken_questions = yes\n",
       false},
      {"no voice", '2', {"--spoken-questions", "yes"}, "", false},
      {"no card", '1', {"--spoken-questions", "yes", "--card", "none"}, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Options o;
    o.args = c.args;
    o.dir = e2e::MakeTempDir();
    if (!c.conf.empty()) e2e::WriteFile(o.dir + "/qez.conf", c.conf);
    e2e::Run run = e2e::RunQez(ToActivity4(c.voice), o);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.First("voice start q4.voc") != nullptr, c.said);
  }
}

TEST(Spoken, AKeyAClickOrATapDuringTheQuestionStopsItAndDoesNotAnswer) {
  const struct {
    const char* set_dat;
    const char* stop;
  } cases[] = {
      {"0100\r\n", "key ENTER\n"},
      {"0100\r\n", "key SPACE\n"},  // which pauses praise
      {"1100\r\n", "click 100 300\n"},
      // A tap on an answer place, with the mouse and without it.
      {"1100\r\n", "tap 100 300\n"},
      {"0100\r\n", "tap 100 300\n"},
      // A press held on: its release, after the clip, is no click either.
      {"1100\r\n", "mouse 100 300\npress left\nwait 500\nrelease left\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    e2e::Options o;
    o.args = {"--spoken-questions", "yes"};
    o.set_dat = c.set_dat;
    o.write_set_dat = true;
    e2e::Run run = e2e::RunQez(
        std::string("key SPACE\nkey 1\nwait 1000\nkey 4\nwait 3000\n") + c.stop + "wait 4000\n", o);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const e2e::TraceLine* said = run.First("voice start q4.voc");
    const e2e::TraceLine* end = run.First("voice end");
    ASSERT_TRUE(said && end);
    EXPECT_LE(end->ms, 4010u);  // at once, not when the clip would have ended
    // Nothing was judged: no praise or retry clip.
    EXPECT_EQ(run.Events("voice start").size(), 1u);
  }
}

TEST(Spoken, PointingAtAMenuRowForHalfASecondSaysItsActivity) {
  for (const char* set_dat : {"1110\r\n", "1100\r\n"}) {  // with the tune, and without
    SCOPED_TRACE(set_dat);
    e2e::Options o;
    o.args = {"--spoken-menu", "yes"};
    o.set_dat = set_dat;
    o.write_set_dat = true;
    // Row 3 briefly, row 4 long enough, off the rows, back to row 4.
    e2e::Run run = e2e::RunQez(
        "key SPACE\nkey 1\nwait 1000\nmouse 200 194\nwait 300\nmouse 200 230\nwait 1900\n"
        "mouse 560 230\nwait 600\nmouse 200 230\nwait 2000\n",
        o);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> said;
    for (const e2e::TraceLine& t : run.Events("voice start")) said.push_back(t.event.substr(12));
    EXPECT_EQ(said, (std::vector<std::string>{"m4.voc", "m4.voc"}));
  }
  // Without the choice, or without the mouse, nothing is said.
  for (auto [set_dat, args] : {std::pair{"1100\r\n", std::vector<std::string>{}},
                               {"0100\r\n", std::vector<std::string>{"--spoken-menu", "yes"}}}) {
    e2e::Options o;
    o.args = args;
    o.set_dat = set_dat;
    o.write_set_dat = true;
    e2e::Run run = e2e::RunQez("key SPACE\nkey 1\nwait 1000\nmouse 200 230\nwait 1500\n", o);
    EXPECT_EQ(run.First("voice start"), nullptr) << set_dat;
  }
}

TEST(Spoken, ScanningTheMenuSaysEachRowFramedAndTheSwitchStillChooses) {
  // The switch during row 2's name stops it and chooses activity 2.
  e2e::Options o;
  o.args = {"--scan", "1500", "--spoken-menu", "yes", "--spoken-questions", "yes"};
  e2e::Run run = e2e::RunQez("key SPACE\nkey 1\nwait 4000\nkey SPACE\nwait 6000\n", o);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> said;
  for (const e2e::TraceLine& t : run.Events("voice start")) said.push_back(t.event.substr(12));
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(said.begin(), said.begin() + 3),
            (std::vector<std::string>{"m1.voc", "m2.voc", "q2.voc"}));
  const std::vector<e2e::TraceLine> ends = run.Events("voice end");
  ASSERT_GE(ends.size(), 2u);
  EXPECT_LE(ends[1].ms, 4010u) << "stopped by the switch";
  // Without the choice the scanning says nothing.
  o.args = {"--scan", "1500"};
  EXPECT_EQ(e2e::RunQez("key SPACE\nkey 1\nwait 4000\n", o).First("voice start"), nullptr);
}

}  // namespace
