// Questions and menu names said through the card: when they are, and that a
// key, a click or a tap during one stops it and still counts.
#include <gtest/gtest.h>

#include <algorithm>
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

// The codes read and the places judged, in order: what a run answered.
std::vector<std::string> Answered(const e2e::Run& run) {
  std::vector<std::string> lines;
  for (const e2e::TraceLine& t : run.trace)
    if (t.event.rfind("read ", 0) == 0 || t.event.rfind("answer ", 0) == 0)
      lines.push_back(t.event);
  return lines;
}

// What stops a question's clip goes on to act as it would with no clip: the
// same codes are read and the same place is judged with the clips on and
// off, in every activity, with keys, a tap, a click and a press held past the
// clip's stop (which acts once, on its release).
TEST(Spoken, AKeyAClickOrATapDuringTheQuestionStopsItAndStillAnswers) {
  const struct {
    const char* set_dat;
    const char* input;
    bool answers_in_9;  // the mouse driver's button alone: activity 9 reads keys
  } inputs[] = {
      {"0100\r\n", "key RIGHT RIGHT RIGHT ENTER\n", true},
      {"0100\r\n", "tap 340 300\n", true},
      {"1100\r\n", "click 340 300\n", false},
      {"1100\r\n", "mouse 340 300\npress left\nwait 500\nrelease left\n", false},
  };
  for (char activity = '1'; activity <= '9'; ++activity) {
    // Each question is said 2.7 s after its key; activity 9's once its first
    // key has drawn the game.
    const std::string to_question =
        std::string("key SPACE\nkey 1\nwait 1000\nkey ") + activity +
        (activity == '9' ? "\nwait 1000\nkey SPACE\nwait 300\n" : "\nwait 3000\n");
    for (const auto& in : inputs) {
      SCOPED_TRACE(std::string(1, activity) + ": " + in.input);
      e2e::Options o;
      o.set_dat = in.set_dat;
      o.write_set_dat = true;
      std::vector<std::string> answered[2];
      for (int on = 0; on <= 1; ++on) {
        o.args = {"--spoken-questions", on ? "yes" : "no"};
        e2e::Run run = e2e::RunQez(to_question + in.input + "wait 4000\n", o);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        answered[on] = Answered(run);
        if (!on) continue;
        // The clip was stopped by the input, not played to its end.
        const std::vector<e2e::TraceLine> said = run.Events("voice start q");
        const e2e::TraceLine* end = run.First("voice end");
        ASSERT_TRUE(!said.empty() && end);
        EXPECT_LE(end->ms, activity == '9' ? 3320u : 4010u);
      }
      EXPECT_EQ(answered[1], answered[0]);
      if (activity == '9' && !in.answers_in_9) continue;
      EXPECT_NE(std::find_if(answered[0].begin(), answered[0].end(),
                             [](const std::string& l) { return l.rfind("answer ", 0) == 0; }),
                answered[0].end());
    }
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
