/*
 * Checks the arithmetic between XMPP time texts, epoch seconds and the local clock: reading a
 * server's time, measuring the local clock's distance from it, and shifting a record by such a
 * difference. Zero doubles as the reader's failure value, so a text that names the epoch itself
 * counts as unusable. Tests that depend on the clock compare with reference_now and allow for the
 * time that passes during the call.
 */
#include "mevhelp/servertime.h"

#include <gtest/gtest.h>

#include <string>

#include "mevhelp/caltime.h"
#include "mevhelp/xmpptime.h"
#include "utils/time/time_env.h"

namespace {

using time_test::make_time;

struct ServerCase {
  std::string text;
  long long expected;
};

std::ostream& operator<<(std::ostream& os, const ServerCase& c) { return os << c.text; }

class CalculateServerUTCTimeTest : public testing::TestWithParam<ServerCase> {};

TEST_P(CalculateServerUTCTimeTest, ReadsTheTimeInUtcWithTheZoneOffsetApplied) {
  // The text fixes the instant, so the process's own zone must not change the result.
  for (const char* zone : time_test::kZones) {
    time_test::ScopedZone scoped(zone);
    if (!scoped.applies()) continue;  // runs where the program starts in that zone
    EXPECT_EQ(CalculateServerUTCTime(GetParam().text), GetParam().expected) << zone;
  }
}

const long long k20130501_10h = 1367402400;
// The offset is subtracted: +02:00 means 08:00 UTC and -05:30 means 15:30 UTC. Fractions are cut,
// and 24:00 is the next midnight, 50400 seconds after 10:00. The compact date form may omit the
// zone, the dashed form may not.
INSTANTIATE_TEST_SUITE_P(
    Texts, CalculateServerUTCTimeTest,
    testing::Values(
        ServerCase{"2013-05-01T10:00:00Z", k20130501_10h},
        ServerCase{"2013-05-01T10:00:00+02:00", k20130501_10h - 7200},
        ServerCase{"2013-05-01T10:00:00-05:30", k20130501_10h + 19800},
        ServerCase{"2013-05-01T10:00:00.999Z", k20130501_10h},
        ServerCase{"20130501T10:00:00", k20130501_10h},
        ServerCase{"2013-05-01T24:00:00Z", k20130501_10h + 50400}, ServerCase{"garbage", 0},
        ServerCase{"2013-05-01T10:00:00", 0}, ServerCase{"2013-02-30T10:00:00Z", 0},
        ServerCase{"1399-12-31T23:59:59Z", 0}, ServerCase{"1970-01-01T00:00:00Z", 0},
        // The wall value alone does not tell failure: the offset moves it.
        ServerCase{"1970-01-01T00:00:00-01:00", 3600},
        ServerCase{"1970-01-01T00:00:00+01:00", -3600}, ServerCase{"1970-01-01T02:00:00+02:00", 0},
        ServerCase{"1969-12-31T23:00:00-01:00", 0}, ServerCase{"1970-02-30T00:00:00-01:00", 0}));

TEST(CalculateLocalUTCTime, IsTheCurrentTimeInEveryZone) {
  for (const char* zone : time_test::kZones) {
    time_test::ScopedZone scoped(zone);
    if (!scoped.applies()) continue;  // runs where the program starts in that zone
    const long long before = time_test::reference_now();
    const long long now = CalculateLocalUTCTime();
    const long long after = time_test::reference_now();
    EXPECT_GE(now, before) << zone;
    EXPECT_LE(now, after) << zone;
  }
}

TEST(CalculateTimeDifference, LocalClockMinusServerClock) {
  // A negative value puts the server ahead of the local clock. The 0LL makes the last element long
  // long too, since a braced list in a range-for needs one type.
  for (long long behind : {30LL, -3600LL, 0LL + 86400 * 400}) {
    const long long before = time_test::reference_now();
    SYSTEMTIME server{};
    ConvertTimeToSysTime(before - behind, &server, false);
    for (bool legacy : {false, true}) {
      std::string text;
      SystemTimeToXmppTime(server, text, legacy);
      long long difference = 12345;
      ASSERT_TRUE(CalculateTimeDifference(text, difference)) << text;
      const long long after = time_test::reference_now();
      // The server stands at before - behind and the call reads the clock between before and
      // after, which gives both bounds.
      EXPECT_GE(difference, behind) << text;
      EXPECT_LE(difference, behind + (after - before)) << text;
    }
  }
}

TEST(CalculateTimeDifference, ZoneOffsetMovesTheWallEpochOffZero) {
  long long difference = 0;
  ASSERT_TRUE(CalculateTimeDifference("1970-01-01T00:00:00-01:00", difference));
  // Read after the call, so it cannot be earlier than the clock value used there; the lower bound
  // allows five seconds for a slow run. The text itself means 3600, hence a valid time.
  const long long now = time_test::reference_now();
  EXPECT_LE(difference, now - 3600);
  EXPECT_GE(difference, now - 3600 - 5);
}

TEST(CalculateTimeDifference, UnusableServerTimeLeavesDifference) {
  for (const char* text : {"garbage", "", "2013-05-01T10:00:00", "2013-02-30T10:00:00Z",
                           "1970-01-01T00:00:00Z", "1970-01-01T02:00:00+02:00"}) {
    // An arbitrary nonzero start value shows that failure writes nothing, not even 0.
    long long difference = 12345;
    EXPECT_FALSE(CalculateTimeDifference(text, difference)) << text;
    EXPECT_EQ(difference, 12345) << text;
  }
}

struct ApplyCase {
  SYSTEMTIME st;
  long long difference;
  bool subtract;
  long long expected;
};

std::ostream& operator<<(std::ostream& os, const ApplyCase& c) {
  return os << c.st << (c.subtract ? " - " : " + ") << c.difference;
}

class ApplyTimeDifferenceTest : public testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyTimeDifferenceTest, ShiftsTheUtcFields) {
  EXPECT_EQ(ApplyTimeDifference(GetParam().st, GetParam().difference, GetParam().subtract),
            GetParam().expected);
}

const SYSTEMTIME k10h = make_time(2013, 5, 1, 10);
// Subtracting a negative difference adds it. February 30 does not exist and counts as 0, so only
// the signed difference remains.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyTimeDifferenceTest,
                         testing::Values(ApplyCase{k10h, 30, false, k20130501_10h + 30},
                                         ApplyCase{k10h, 30, true, k20130501_10h - 30},
                                         ApplyCase{k10h, -30, true, k20130501_10h + 30},
                                         ApplyCase{k10h, 0, true, k20130501_10h},
                                         ApplyCase{make_time(2013, 2, 30), 30, true, -30},
                                         ApplyCase{make_time(2013, 2, 30), 30, false, 30}));

}  // namespace
