// Whole screens of the shell against their golden screenshots
// (tests/golden/NAME.png, made by tools/regenerate_golden.sh from NAME.script).
// Where a screen shows a picture, the picture's area is left out: the picture
// has tests of its own.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

struct Golden {
  const char* name;
  e2e::Area skip;
};

const Golden kGoldens[] = {
    {"title", {362, 0, 639, 317}},
    {"choice", {}},
    {"menu", {480, 19, 620, 460}},
    {"settings", {}},
};

TEST(ShellGolden, ScreensMatchTheirGoldenShots) {
  for (const Golden& g : kGoldens) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(e2e::GoldenRunDiffers(g.name, g.skip), 0)
        << "if the change is meant, run tools/regenerate_golden.sh";
  }
}

}  // namespace
