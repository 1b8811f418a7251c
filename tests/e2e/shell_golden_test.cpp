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
    const std::string base = std::string(QEZ_SOURCE_DIR) + "/tests/golden/" + g.name;
    e2e::Run run = e2e::RunQez(e2e::ReadFile(base + ".script"));
    e2e::Screen shot = e2e::LoadShot(run.Path(std::string(g.name) + ".png"));
    EXPECT_EQ(e2e::DiffersFromGolden(shot, g.name, g.skip), 0)
        << "if the change is meant, run tools/regenerate_golden.sh";
  }
}

}  // namespace
