// The two help pages: where their lines stand, and which keys turn them.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

const std::string kToHelp = "key SPACE\nkey 2\nwait 1000\nkey H\nwait 3000\n";

TEST(ShellHelp, PagesMatchTheirGoldenShots) {
  // Page 1's picture stands above its lines; the picture has tests of its own.
  const struct {
    const char* name;
    e2e::Area skip;
  } pages[] = {{"help1", {500, 60, 636, 190}}, {"help2", {}}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    EXPECT_EQ(e2e::GoldenRunDiffers(page.name, page.skip), 0)
        << "if the change is meant, run tools/regenerate_golden.sh";
  }
}

// Index of the menu's picture load after `from`: the menu drawn again.
int MenuAgain(const e2e::Run& run, int from) {
  return run.Find("picture load 47", static_cast<size_t>(from) + 1);
}

TEST(ShellHelp, EveryKeyTurnsThePageAndTheSecondPageLeadsBack) {
  // ESC does not leave page 1 early: it turns to page 2, and the next key
  // returns to the menu.
  e2e::Run esc = e2e::RunQez(kToHelp + "key ESC\nwait 3000\nkey x\nwait 1000\nkey ESC\n");
  EXPECT_EQ(esc.exit_code, 0);
  int page_one = esc.Find("read 72");  // 'H'
  ASSERT_GE(page_one, 0);
  int first_turn = esc.Find("read 27", page_one);
  int back = esc.Find("read 120", first_turn);  // 'x'
  ASSERT_GE(first_turn, 0);
  ASSERT_GE(back, 0);
  EXPECT_GT(MenuAgain(esc, back), back);
  EXPECT_LT(MenuAgain(esc, page_one), back) << "only page 1 shows the picture";

  // An extended key's two codes end both pages: page 2 is left as soon as its
  // lines are drawn, 2.2 s after the first code.
  e2e::Run arrow = e2e::RunQez(kToHelp + "key DOWN\nwait 3000\nkey ESC\n");
  int zero = arrow.Find("read 0");
  int scan = arrow.Find("read 80", static_cast<size_t>(zero));
  ASSERT_GE(zero, 0);
  ASSERT_GE(scan, 0);
  EXPECT_EQ(arrow.trace[scan].ms - arrow.trace[zero].ms, 2200u);
  EXPECT_GT(MenuAgain(arrow, scan), scan);
}

}  // namespace
