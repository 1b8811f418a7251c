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
  int x1, y1, x2, y2;  // left out of the comparison; x1 > x2 for none
};

const Golden kGoldens[] = {
    {"title", 362, 0, 639, 317},
    {"choice", 1, 0, 0, 0},
    {"menu", 480, 19, 620, 460},
    {"settings", 1, 0, 0, 0},
};

TEST(ShellGolden, ScreensMatchTheirGoldenShots) {
  for (const Golden& g : kGoldens) {
    SCOPED_TRACE(g.name);
    const std::string base = std::string(QEZ_SOURCE_DIR) + "/tests/golden/" + g.name;
    e2e::Screen golden = e2e::LoadShot(base + ".png");
    ASSERT_TRUE(golden.ok) << "no golden " << base << ".png: run tools/regenerate_golden.sh";
    e2e::Run run = e2e::RunQez(e2e::ReadFile(base + ".script"));
    e2e::Screen shot = e2e::LoadShot(run.Path(std::string(g.name) + ".png"));
    ASSERT_TRUE(shot.ok);
    int differ = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (x >= g.x1 && x <= g.x2 && y >= g.y1 && y <= g.y2) continue;
        if (shot.At(x, y) != golden.At(x, y) && ++differ <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << ") is " << int(shot.At(x, y)) << ", golden "
                        << int(golden.At(x, y));
      }
    EXPECT_EQ(differ, 0) << "if the change is meant, run tools/regenerate_golden.sh";
  }
}

}  // namespace
