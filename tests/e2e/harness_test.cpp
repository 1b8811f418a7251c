// The harness contract itself: script errors, the clock, keys, shots, trace.
#include "harness.h"

#include <gtest/gtest.h>

namespace {

TEST(Harness, ScriptErrorGivesItsLineAndCode2BeforeAnythingRuns) {
  e2e::Run run = e2e::RunQez("wait 10\nkey NOSUCHKEY\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
  EXPECT_TRUE(run.trace.empty());
}

TEST(Harness, BadOptionIsRefused) {
  e2e::Options o;
  o.args = {"--scale", "zero"};
  e2e::Run run = e2e::RunQez("quit\n", o);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("--scale"), std::string::npos);
}

TEST(Harness, TraceStartsWithStartAndEndsWithExit) {
  e2e::Run run = e2e::RunQez("wait 5\nquit\n");
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.front().event, "start");
  EXPECT_EQ(run.trace.back().event, "exit 0");
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
