/*
 * Checks the conversions between SYSTEMTIME records and seconds since 1970 in both directions, and
 * the tick counter. ConvertSystemTimeToTime rejects an impossible date with 0, while systime2gmt
 * carries out-of-range fields into the next unit and subtracts an offset. ConvertTimeToSysTime
 * goes the other way, to UTC or to local time, and leaves a zero record when the instant does not
 * fit. Zone-dependent tests hold a ScopedZone during the calls and skip zones that cannot be
 * applied in the running process. Expected values are mostly literals or come from the time_test
 * reference functions.
 */
#include "mevhelp/caltime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "port/port.h"
#include "utils/time/time_env.h"

namespace {

using time_test::make_time;

// An expected 0 has two meanings: the epoch itself, or a date that was rejected. The row's name
// tells which one is meant.
struct ToTimeCase {
  const char* name;
  SYSTEMTIME st;
  long long expected;
};

std::ostream& operator<<(std::ostream& os, const ToTimeCase& c) { return os << c.name; }

class ConvertSystemTimeToTimeTest : public testing::TestWithParam<ToTimeCase> {};

TEST_P(ConvertSystemTimeToTimeTest, GivesEpochSeconds) {
  EXPECT_EQ(ConvertSystemTimeToTime(GetParam().st), GetParam().expected);
}

// The date must exist and its year must lie from 1400 to 10000, otherwise the result is 0. Time
// fields are not limited but simply added: hour 24 gives 86400 and minute 75 gives 4500.
// Milliseconds join the sum before it is cut toward zero, which shows before the epoch: -1 s plus
// 500 ms is -0.5 and gives 0, while -2 s plus 1 ms is -1.999 and gives -1.
INSTANTIATE_TEST_SUITE_P(
    Dates, ConvertSystemTimeToTimeTest,
    testing::Values(ToTimeCase{"leap_day_2000", make_time(2000, 2, 29, 12), 951825600},
                    ToTimeCase{"no_leap_day_1900", make_time(1900, 2, 29, 12), 0},
                    ToTimeCase{"no_leap_day_2100", make_time(2100, 2, 29), 0},
                    ToTimeCase{"leap_day_2400", make_time(2400, 2, 29), 13574563200},
                    ToTimeCase{"april_31", make_time(2013, 4, 31), 0},
                    ToTimeCase{"day_0", make_time(2013, 5, 0), 0},
                    ToTimeCase{"day_32", make_time(2013, 5, 32), 0},
                    ToTimeCase{"month_0", make_time(2013, 0, 1), 0},
                    ToTimeCase{"month_13", make_time(2013, 13, 1), 0},
                    ToTimeCase{"year_1399", make_time(1399, 12, 31, 23, 59, 59), 0},
                    ToTimeCase{"year_1400", make_time(1400, 1, 1), -17987443200},
                    ToTimeCase{"year_10000_first", make_time(10000, 1, 1), 253402300800},
                    ToTimeCase{"year_10000_last", make_time(10000, 12, 31, 23, 59, 59),
                               253433923199},
                    ToTimeCase{"year_10001", make_time(10001, 1, 1), 0},
                    ToTimeCase{"all_zero", SYSTEMTIME{}, 0},
                    ToTimeCase{"epoch", make_time(1970, 1, 1), 0},
                    ToTimeCase{"hour_24", make_time(1970, 1, 1, 24), 86400},
                    ToTimeCase{"minute_75", make_time(1970, 1, 1, 0, 75), 4500},
                    ToTimeCase{"largest_fields", make_time(2013, 5, 1, 65535, 65535, 65535, 65535),
                               1367366400LL + 65535LL * 3600 + 65535LL * 60 + 65535 + 65},
                    ToTimeCase{"after_epoch_ms_truncated", make_time(1970, 1, 1, 0, 0, 1, 999), 1},
                    ToTimeCase{"before_epoch_no_ms", make_time(1969, 12, 31, 23, 59, 59, 0), -1},
                    ToTimeCase{"before_epoch_500_ms", make_time(1969, 12, 31, 23, 59, 59, 500), 0},
                    ToTimeCase{"before_epoch_1_ms", make_time(1969, 12, 31, 23, 59, 58, 1), -1},
                    ToTimeCase{"beyond_int32", make_time(2038, 1, 19, 3, 14, 8), 2147483648},
                    ToTimeCase{"below_int32", make_time(1901, 12, 13, 20, 45, 51), -2147483649}),
    [](const auto& info) { return std::string(info.param.name); });

// The day arithmetic agrees with the C library's across the whole accepted range.
TEST(ConvertSystemTimeToTime, AgreesWithTimegmAcrossTheRange) {
  for (int year = 1400; year <= 10000; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // Days 29 to 31 are tried in every month, so both leap days and dates that do not exist are
      // covered.
      for (int day : {1, 13, 28, 29, 30, 31}) {
        const SYSTEMTIME st = make_time(year, month, day, 23, 59, 59);
        // timegm carries a day past the month's end into the next month.
        const long long reference = time_test::reference_timegm(year, month, day, 23, 59, 59);
        // The date exists if its last second comes before the first second of the next month. 30
        // February 2013 is carried to 2 March and fails this, so 0 is expected. For December the
        // call passes month 13, which has to carry into January of the next year.
        const bool in_month = reference < time_test::reference_timegm(year, month + 1, 1, 0, 0, 0);
        EXPECT_EQ(ConvertSystemTimeToTime(st), in_month ? reference : 0) << st;
      }
    }
  }
}

// An instant and the local record expected for it in the given zone.
struct ToSysCase {
  const char* zone;
  long long t;
  SYSTEMTIME local;
  // Set where Wine's zone data, which Windows programs under Wine see, differs from the zone's
  // real rules (and from Windows' own data): the case cannot pass there.
  const char* wine_differs = nullptr;
};

std::ostream& operator<<(std::ostream& os, const ToSysCase& c) {
  return os << c.zone << " t=" << c.t;
}

class ConvertTimeToSysTimeZoneTest : public testing::TestWithParam<ToSysCase> {};

TEST_P(ConvertTimeToSysTimeZoneTest, BreaksDownInTheMachineZone) {
  // Has to stay alive until the end of the test, as both conversions below are meant to run in
  // this zone.
  time_test::ScopedZone zone(GetParam().zone);
  if (!zone.applies()) GTEST_SKIP() << "runs where the program starts in " << GetParam().zone;
  if (GetParam().wine_differs != nullptr && time_test::running_under_wine()) {
    GTEST_SKIP() << GetParam().wine_differs;
  }
  // The record must not be zero beforehand, or fields that the call failed to write could pass as
  // correct zeros.
  SYSTEMTIME st = time_test::marked_time();
  ConvertTimeToSysTime(GetParam().t, &st, true);
  EXPECT_EQ(st, GetParam().local);
  st = time_test::marked_time();
  ConvertTimeToSysTime(GetParam().t, &st, false);
  // The UTC record is checked by converting it back, which reads its fields as UTC. In
  // Asia/Kolkata 1367403630 is 15:50:30 local time; had the false flag been ignored, the way back
  // would give a value 19800 too high.
  EXPECT_EQ(ConvertSystemTimeToTime(st), GetParam().t) << "UTC breakdown ignores the zone";
}

// 1367403630 is 2013-05-01 10:20:30 UTC; 1358208000 is 2013-01-15 00:00:00 UTC.
INSTANTIATE_TEST_SUITE_P(
    Zones, ConvertTimeToSysTimeZoneTest,
    testing::Values(ToSysCase{"UTC", 1367403630, make_time(2013, 5, 1, 10, 20, 30)},
                    ToSysCase{"America/New_York", 1367403630, make_time(2013, 5, 1, 6, 20, 30)},
                    ToSysCase{"America/New_York", 1358208000, make_time(2013, 1, 14, 19)},
                    ToSysCase{"Asia/Kolkata", 1367403630, make_time(2013, 5, 1, 15, 50, 30)},
                    ToSysCase{"Australia/Lord_Howe", 1367403630, make_time(2013, 5, 1, 20, 50, 30)},
                    ToSysCase{"Australia/Lord_Howe", 1358208000, make_time(2013, 1, 15, 11),
                              "Wine 8 gives Lord Howe a daylight shift of 60 minutes, not 30"}));

// 951825600 is the same instant as the leap_day_2000 row above, here taken in the other direction.
TEST(ConvertTimeToSysTime, UtcBreakdownOfLeapDay) {
  SYSTEMTIME st = time_test::marked_time();
  ConvertTimeToSysTime(951825600, &st, false);
  EXPECT_EQ(st, make_time(2000, 2, 29, 12));
}

TEST(ConvertTimeToSysTime, ZeroStandsForNow) {
  for (const char* zone : time_test::kZones) {
    time_test::ScopedZone scoped(zone);
    if (!scoped.applies()) continue;  // runs where the program starts in that zone
    for (bool local : {false, true}) {
      // The clock is read on both sides of the call, so the instant that the call used lies
      // between before and after.
      const long long before = time_test::reference_now();
      SYSTEMTIME st = time_test::marked_time();
      ConvertTimeToSysTime(0, &st, local);
      const long long after = time_test::reference_now();
      // A loaded machine may pass more than one second between the two readings.
      bool matched = false;
      // Tries each second in that interval and accepts the record if it matches one of them.
      for (long long t = before; t <= after && !matched; ++t) {
        SYSTEMTIME expected{};
        if (local) {
          expected = time_test::reference_local(t);
        } else {
          // No separate reference is used for UTC: the same function with a nonzero time supplies
          // the expected record, so this branch checks only that 0 is replaced by the current
          // time.
          ConvertTimeToSysTime(t, &expected, false);
        }
        matched = st == expected;
      }
      EXPECT_TRUE(matched) << zone << " local=" << local << ": " << st;
      // The weekday is left at 0 whatever the date, so callers cannot read the day of the week
      // from this record.
      EXPECT_EQ(st.wDayOfWeek, 0);
      EXPECT_EQ(st.wMilliseconds, 0);
    }
  }
}

TEST(ConvertTimeToSysTime, UnrepresentableInstantsLeaveAZeroRecord) {
  // Years past 65535 do not fit the record; the largest values do not fit a breakdown.
  const long long year_70000 = 70000LL * 31556952;
  // The last instant glibc breaks down: its tm_year is INT_MAX, its full year beyond int.
  const long long kLastGmtimeSecond = 67768036191676799;
  // 31556952 seconds is the mean Gregorian year of 365.2425 days, so year_70000 falls near the
  // year 71970 and its negative near -68030. Both lie outside what the 16-bit year field can hold.
  for (long long t : {std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min(),
                      year_70000, -year_70000, kLastGmtimeSecond}) {
    for (bool local : {false, true}) {
      SYSTEMTIME st = time_test::marked_time();
      ConvertTimeToSysTime(t, &st, local);
      EXPECT_EQ(st, SYSTEMTIME{}) << "t=" << t << " local=" << local;
    }
  }
  // The last second of the year 10000, the latest one ConvertSystemTimeToTime accepts, still has
  // to break down normally.
  SYSTEMTIME last{};
  ConvertTimeToSysTime(253433923199, &last, false);
  EXPECT_EQ(last, make_time(10000, 12, 31, 23, 59, 59));
}

// The offset is in seconds, positive to the east, and is subtracted from the fields read as UTC:
// 12:00 with 7200 is 10:00 UTC, and 08:30 with -18000 is 13:30 UTC.
struct GmtCase {
  const char* name;
  SYSTEMTIME st;
  long offset;
  long long expected;
};

std::ostream& operator<<(std::ostream& os, const GmtCase& c) { return os << c.name; }

class Systime2GmtTest : public testing::TestWithParam<GmtCase> {};

// The same result in every zone, including wall-clock times that a zone skips or repeats.
TEST_P(Systime2GmtTest, FieldsAsUtcMinusOffsetInEveryZone) {
  for (const char* zone : time_test::kZones) {
    time_test::ScopedZone scoped(zone);
    if (!scoped.applies()) continue;  // runs where the program starts in that zone
    // A fresh copy for each zone, because the function takes a pointer it could write through; a
    // change must not leak into the next round.
    SYSTEMTIME st = GetParam().st;
    EXPECT_EQ(systime2gmt(&st, GetParam().offset), GetParam().expected) << zone;
    EXPECT_EQ(st, GetParam().st) << "the record is only read";
  }
}

// 2013-06-01 10:00 UTC, reached by three rows: 12:00 at 7200, 15:30 at 19800, and 10:00 at 0.
const long long k20130601_10h = 1370080800;
// Out-of-range fields carry here instead of giving 0: month 13 of 2013 is January 2014, month 0 is
// December 2012, day 0 of March is 28 February, and hour 25 on 31 December is 01:00 on New Year's
// Day. The gap and repeat rows hold wall-clock times that New York or Lord Howe skip or pass
// twice; using the machine's zone rules would shift them.
INSTANTIATE_TEST_SUITE_P(
    Cases, Systime2GmtTest,
    testing::Values(GmtCase{"east_two_hours", make_time(2013, 6, 1, 12), 7200, k20130601_10h},
                    GmtCase{"west_five_hours", make_time(2013, 1, 15, 8, 30), -18000, 1358256600},
                    GmtCase{"half_hour", make_time(2013, 6, 1, 15, 30), 19800, k20130601_10h},
                    GmtCase{"ignores_ms_and_weekday",
                            [] {
                              // The 999 ms must be dropped and not rounded up to the next second.
                              SYSTEMTIME st = make_time(2013, 6, 1, 10, 0, 0, 999);
                              // 5 stands for Friday, but 1 June 2013 was a Saturday, so a result
                              // that relied on the weekday would come out wrong.
                              st.wDayOfWeek = 5;
                              return st;
                            }(),
                            0, k20130601_10h},
                    GmtCase{"new_york_spring_gap", make_time(2013, 3, 10, 2, 30), 0,
                            time_test::reference_timegm(2013, 3, 10, 2, 30, 0)},
                    GmtCase{"new_york_autumn_repeat", make_time(2013, 11, 3, 1, 30), 0,
                            time_test::reference_timegm(2013, 11, 3, 1, 30, 0)},
                    GmtCase{"lord_howe_half_hour_gap", make_time(2013, 10, 6, 2, 15), 0,
                            time_test::reference_timegm(2013, 10, 6, 2, 15, 0)},
                    GmtCase{"month_13_carries", make_time(2013, 13, 1), 0,
                            time_test::reference_timegm(2014, 1, 1, 0, 0, 0)},
                    GmtCase{"month_0_borrows", make_time(2013, 0, 1), 0,
                            time_test::reference_timegm(2012, 12, 1, 0, 0, 0)},
                    GmtCase{"day_0_borrows", make_time(2013, 3, 0), 0,
                            time_test::reference_timegm(2013, 2, 28, 0, 0, 0)},
                    GmtCase{"hour_25_carries", make_time(2013, 12, 31, 25), 0,
                            time_test::reference_timegm(2014, 1, 1, 1, 0, 0)},
                    GmtCase{"largest_fields", make_time(65535, 65535, 65535, 65535, 65535, 65535),
                            0,
                            time_test::reference_timegm(65535, 65535, 65535, 65535, 65535, 65535)},
                    GmtCase{"year_0", make_time(0, 1, 1), 3600, -62167219200 - 3600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetTickcount, FollowsThePortTickAndFits32Bits) {
  const unsigned long before = mevhelp::port::tick_count();
  const unsigned long ours = get_tickcount();
  const unsigned long after = mevhelp::port::tick_count();
  // unsigned long has 64 bits on some systems, so the 32-bit limit has to be checked separately.
  EXPECT_LE(ours, 0xFFFFFFFFul);
  // Wrapping arithmetic, so a wrap between the reads does not matter.
  EXPECT_LE(static_cast<std::uint32_t>(ours - before), static_cast<std::uint32_t>(after - before));
}

}  // namespace
