// Children: with two or more set, a screen after the voice choice asks who
// is playing (a digit, a tap), ESC on the menu comes back to it, and each
// child's answers are recorded apart; with one or none nothing changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "host/progress.h"

namespace {

const std::string kToWho = "key SPACE\nwait 100\nkey 2\nwait 1000\n";
// Activity 1 from the menu: one question answered at place 1 (or 2), then
// back to the menu.
std::string OneAnswer(bool second_place) {
  return std::string("wait 3000\nkey 1\nwait 5000\n") + (second_place ? "key RIGHT\n" : "") +
         "key ENTER\nwait 9000\nkey ESC\nwait 3000\n";
}

e2e::Options WithChildren(const std::string& children, std::vector<std::string> args = {}) {
  e2e::Options o;
  o.dir = e2e::MakeTempDir();
  o.set_dat = "0011\r\n";
  o.args = std::move(args);
  e2e::WriteFile(o.dir + "/qez.conf", "children = " + children + "\n");
  return o;
}

std::vector<progress::Entry> ReadRecord(const std::string& file) {
  std::vector<progress::Entry> entries;
  std::string error;
  EXPECT_TRUE(progress::ReadAll(file, entries, error)) << error;
  return entries;
}

TEST(Children, TheScreenAsksWhoIsPlayingAndADigitOrATapChooses) {
  EXPECT_EQ(e2e::GoldenRunDiffers("who"), 0)
      << "if the change is meant, run tools/regenerate_golden.sh";
  // Three children, the first on the right (the default pack reads right to
  // left): a digit, a tap on the leftmost place, the arrows with Enter.
  const struct {
    const char* name;
    const char* choose;
    const char* chosen;
  } cases[] = {
      {"digit", "key 2\n", "child 47"},
      {"tap", "tap 220 220\n", "child 7"},
      {"arrows", "key LEFT LEFT ENTER\n", "child 7"},
      {"pad", "pad RIGHT\nwait 100\npad A\n", "child 7"},  // from the first, around
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Run run =
        e2e::RunQez(kToWho + c.choose + "wait 3000\nshot menu.png\n", WithChildren("12 47 7"));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ASSERT_EQ(run.Events("child").size(), 1u);
    EXPECT_EQ(run.Events("child")[0].event, c.chosen);
    // The pad's frame stays on the menu once a pad was used.
    if (std::string(c.name) != "pad") {
      EXPECT_EQ(e2e::DiffersFromGolden(run.Shot("menu.png"), "menu", {480, 19, 620, 460}), 0);
    }
  }
}

TEST(Children, EscOnTheMenuGoesBackToWhoIsPlayingAndEachChildsAnswersStayApart) {
  e2e::Options o = WithChildren("12 31");
  const std::string record = o.dir + "/progress.sqlite";
  o.args = {"--progress", record};
  // 12 answers, ESC on the menu asks again, a tap chooses 31 (the left
  // place), who answers too; ESC, and ESC on the screen ends.
  e2e::Run run = e2e::RunQez(kToWho + "key 1\n" + OneAnswer(false) +
                                 "key ESC\nwait 1000\nshot again.png\ntap 270 220\n" +
                                 OneAnswer(true) + "key ESC\nwait 1000\nkey ESC\nwait 100\n",
                             o);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(e2e::DiffersFromGolden(run.Shot("again.png"), "who2"), 0);
  const std::vector<progress::Entry> entries = ReadRecord(record);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].child, 12);
  EXPECT_EQ(entries[1].child, 31);
  EXPECT_EQ(entries[1].level, 2);
  EXPECT_EQ(run.Events("exit")[0].ms, run.trace.back().ms);
}

TEST(Children, InTheChildProofModeBothWaysOutTakeTheHeldEsc) {
  // A tapped ESC neither leaves the menu nor the screen; held, each does.
  e2e::Run run = e2e::RunQez(kToWho +
                                 "key 1\nwait 3000\nkey ESC\nwait 500\nshot menu.png\n"
                                 "hold ESC 3200\nwait 500\nkey ESC\nwait 500\nshot who.png\n"
                                 "hold ESC 3200\nwait 100\n",
                             WithChildren("12 31", {"--kiosk"}));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(e2e::DiffersFromGolden(run.Shot("menu.png"), "menu", {0, 430, 639, 460}), 0);
  EXPECT_EQ(e2e::DiffersFromGolden(run.Shot("who.png"), "who2"), 0);
  EXPECT_EQ(run.Events("child").size(), 1u);
}

TEST(Children, OneChildOrNoneChangesNothingButTheRecord) {
  for (const char* children : {"", "5"}) {
    SCOPED_TRACE(children);
    e2e::Options o = WithChildren(children);
    const std::string record = o.dir + "/progress.sqlite";
    o.args = {"--progress", record};
    e2e::Run run =
        e2e::RunQez(kToWho + "shot menu.png\n" + OneAnswer(false) + "key ESC\nwait 100\n", o);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(e2e::DiffersFromGolden(run.Shot("menu.png"), "menu", {480, 19, 620, 460}), 0);
    EXPECT_TRUE(run.Events("child").empty());
    const std::vector<progress::Entry> entries = ReadRecord(record);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].child, *children ? 5 : 0);
  }
}

TEST(Children, TheChildOptionPicksOneOfThemOrIsRefused) {
  const struct {
    const char* children;
    const char* child;
    int exit_code;
    const char* said;
  } cases[] = {
      {"", "12", 2, "no children are set"},
      {"12 31", "7", 2, "not among the children set (12 31)"},
      {"12 31", "49", 2, "--child wants a picture number from 1 to 48"},
      {"12 31", "31", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child);
    e2e::Options o = WithChildren(c.children, {"--child", c.child});
    const std::string record = o.dir + "/progress.sqlite";
    o.args.insert(o.args.end(), {"--progress", record});
    // Without the screen: straight to the menu.
    e2e::Run run = e2e::RunQez("key SPACE\nwait 100\nkey 2\n" + OneAnswer(false), o);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    if (c.exit_code != 0) continue;
    const std::vector<progress::Entry> entries = ReadRecord(record);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].child, 31);
  }
}

}  // namespace

namespace {

// The second settings page's last row opens the picker: Enter adds the
// picture framed, the arrows move, a tap adds (or takes away) the one under
// it, a tap on the hint rows goes back; leaving the page writes qez.conf.
TEST(Children, ThePickerOfTheSecondSettingsPageSetsThemInOrder) {
  e2e::Options o;
  o.dir = e2e::MakeTempDir();
  e2e::Run run = e2e::RunQez(
      "key SPACE\nkey 2\nwait 1000\nkey 0\nwait 100\nhold TAB 3200\nwait 100\n"
      "key DOWN DOWN DOWN DOWN DOWN DOWN ENTER\nwait 100\n"
      "key ENTER\nkey LEFT LEFT ENTER\nwait 100\ntap 60 300\nwait 100\n"
      "key DOWN ENTER\nwait 100\nshot picker.png\ntap 560 120\nwait 100\n"
      "tap 300 410\nwait 100\nkey ESC\nwait 1000\nkey ESC\nwait 100\n",
      o);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // 1 (the first, on the right), 3, 40 and 48; then 1 tapped away again.
  EXPECT_NE(e2e::ReadFile(o.dir + "/qez.conf").find("\nchildren = 3 40 48\n"), std::string::npos)
      << e2e::ReadFile(o.dir + "/qez.conf");
  const e2e::Screen picker = run.Shot("picker.png");
  EXPECT_GT(picker.Count(40, 340, 109, 388, 14), 100);  // 48's yellow frame, bottom left
}

}  // namespace
