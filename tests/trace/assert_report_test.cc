/*
 * Checks the line that a failed assertion sends to the logger, first through assert_report
 * directly and then through the MEV_ASSERT macros. Both tests read the line back from the shared
 * fakes::OrbLog, which each must reset first because it outlives a single test.
 */
#include <gtest/gtest.h>

#include "fakes/fake_orblogger.h"
#include "mevhelp/mevtrace.h"

namespace {

TEST(AssertReport, WritesOneErrorLineWithTheFilesBaseNameAndReturns) {
  fakes::OrbLog& log = fakes::OrbLog::instance();
  log.reset();
  log.debug_enabled = false;  // errors never ask the gate
  mevhelp::assert_report("/src/http/httputilx.cc", 563, "invoke2",
                         "mainthread != tidepump::thread_id()");
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message,
            "@assert: httputilx.cc(563):  invoke2, ASSERT(mainthread != "
            "tidepump::thread_id()) failed!");
  EXPECT_EQ(lines[0].orb_level, 2);
  EXPECT_TRUE(lines[0].wide);
  EXPECT_EQ(lines[0].file, "httputilx.cc");
  EXPECT_EQ(lines[0].line, 563);
  EXPECT_EQ(lines[0].function, "invoke2");
  const auto calls = log.calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "isDebugEnabled"), 0);
}

TEST(AssertReport, MacroReportsOnlyFalseExpressionsAndGoesOn) {
  fakes::OrbLog& log = fakes::OrbLog::instance();
  log.reset();
  const int value = 3;
  MEV_ASSERT(value == 3);
  EXPECT_TRUE(log.lines().empty());
  // The macro must stay on the very next line, because the expected message contains this number.
  // The second argument, "checker", replaces the function name in the report, and the file appears
  // by its base name.
  const int line = __LINE__ + 1;
  MEV_ASSERT_AS(value != 3, "checker");
  bool went_on = true;
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(went_on);
  const std::string expected = std::string("@assert: assert_report_test.cc(") +
                               std::to_string(line) + "):  checker, ASSERT(value != 3) failed!";
  EXPECT_EQ(lines[0].message, expected);
}

}  // namespace
