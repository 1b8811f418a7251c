// The first line of "set.dat" to flags and back.
#include <gtest/gtest.h>

#include <string>

#include "shell/settings.h"

namespace {

TEST(ShellSettings, FlagsFromTheFirstLine) {
  const struct {
    const char* line;
    int16_t flags[4];
  } cases[] = {
      {"1011", {1, 0, 1, 1}},
      {"5095", {5, 0, 9, 5}},       // digits other than 0 and 1 stay as read
      {"a1 +", {0, 1, 0, 0}},       // any other character, a blank too, is 0
      {"123456789", {1, 2, 3, 4}},  // the rest of the line is ignored
      {"", {0, 1, 1, 0}},           // missing flags: no mouse, voice on, sound on
      {"1", {1, 1, 1, 0}},
      {"101", {1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    int16_t flags[5] = {7, 7, 7, 7, 7};
    settings::FlagsFromLine(c.line, flags);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(flags[k], c.flags[k - 1]) << "flag " << k;
  }
}

TEST(ShellSettings, LineFromFlagsTakesTheFirstCharacterOfEach) {
  const struct {
    int16_t flags[5];
    const char* line;
  } cases[] = {
      {{0, 1, 0, 1, 1}, "1011"},
      {{0, 0, 0, 0, 0}, "0000"},
      {{0, 12, 5, 9, 0}, "1590"},
      {{0, -3, 1, 1, 1}, "-111"},
  };
  for (const auto& c : cases) EXPECT_EQ(settings::LineFromFlags(c.flags), c.line);
}

}  // namespace
