/*
 * Checks the conversion between XMPP time text and SYSTEMTIME in both directions. With the last
 * argument false the parser must return the fields as written; with it true it must return the
 * local time of the instant, which is compared with a reference computation in several zones.
 * Rejected texts must leave the caller's record as it was. The formatter is checked in its current
 * and legacy layouts, and a last test feeds its output back to the parser.
 */
#include "mevhelp/xmpptime.h"

#include <gtest/gtest.h>

#include <string>

#include "mevhelp/caltime.h"
#include "utils/time/time_env.h"

namespace {

using time_test::make_time;

struct ParseCase {
  const char* name;
  std::string text;
  bool accepted;
  SYSTEMTIME fields;  // as written, when accepted
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) {
  return os << time_test::escaped(c.text);
}

class XmppParseTest : public testing::TestWithParam<ParseCase> {};

// The record is filled with marker values first, so a refused text that had written even one field
// would show up. The fields of a refused row are not used; the comparison is with the markers
// instead.
TEST_P(XmppParseTest, FieldsAsWrittenOrRecordUntouched) {
  SYSTEMTIME st = time_test::marked_time();
  EXPECT_EQ(XmppTimeToSystemTime(TX::CStringT(GetParam().text), &st, false), GetParam().accepted);
  EXPECT_EQ(st, GetParam().accepted ? GetParam().fields : time_test::marked_time());
}

// Shared by the parser table and the formatter table, so both directions are checked on the same
// fields.
const SYSTEMTIME k102030 = make_time(2013, 5, 1, 10, 20, 30);
// The position of the T decides the layout: index 8 for the legacy form, index 10 for the current
// one. The current form also needs a Z or an offset with a colon; the legacy form needs neither
// but must reach 17 characters. Separators and ranges go unchecked, and a field gives whatever
// number its characters start with: "1a" is 1, "x2" is 0, and "-3" is stored in an unsigned 16-bit
// field as 0xFFFD. In "+201- 5-01" the year is "+201" and the month is " 5", which gives 201 and
// 5.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmppParseTest,
    testing::Values(
        ParseCase{"current_utc", "2013-05-01T10:20:30Z", true, k102030},
        ParseCase{"legacy", "20130501T10:20:30", true, k102030},
        ParseCase{"legacy_with_trailing_text", "20130501T10:20:30Z and more", true, k102030},
        ParseCase{"fraction_ignored", "2013-05-01T10:20:30.456Z", true, k102030},
        ParseCase{"long_fraction_and_offset", "2013-05-01T10:20:30.123456789-05:00", true, k102030},
        ParseCase{"offset_not_applied", "2013-05-01T10:20:30+02:00", true, k102030},
        ParseCase{"separator_in_offset_unchecked", "2013-05-01T10:20:30+02x00", true, k102030},
        ParseCase{"separators_unchecked", "2013-05x01T10x20x30Z", true, k102030},
        ParseCase{"no_range_checks", "2013-13-45T99:99:99Z", true,
                  make_time(2013, 13, 45, 99, 99, 99)},
        ParseCase{"partial_numbers", "2013-05-01T1a:x2:-3Z", true,
                  make_time(2013, 5, 1, 1, 0, 0xFFFD)},
        ParseCase{"blank_and_sign", "+201- 5-01T10:20:30Z", true, make_time(201, 5, 1, 10, 20, 30)},
        ParseCase{"shortest_current_with_offset", "2013-05-01T10:+02:00", true,
                  make_time(2013, 5, 1, 10, 0, 0)},
        ParseCase{"empty", "", false, {}}, ParseCase{"garbage", "garbage", false, {}},
        ParseCase{"no_t", "2013-05-01 10:20:30Z", false, {}},
        ParseCase{"lower_case_t", "2013-05-01t10:20:30Z", false, {}},
        ParseCase{"legacy_t_at_7", "2013051T10:20:30xx", false, {}},
        ParseCase{"legacy_t_at_9", "201305011T10:20:30", false, {}},
        ParseCase{"legacy_16_chars", "20130501T10:20:3", false, {}},
        ParseCase{"legacy_with_minus_offset", "20130501T10:20:30-05:00", false, {}},
        ParseCase{"current_t_at_9", "2013-05-1T10:20:30ZZ", false, {}},
        ParseCase{"current_no_designator", "2013-05-01T10:20:30", false, {}},
        ParseCase{"current_short_fraction", "2013-05-01T10:20:30.5", false, {}},
        ParseCase{"offset_without_colon", "2013-05-01T10:20:30+0200", false, {}},
        ParseCase{"lower_case_z", "2013-05-01T10:20:30z", false, {}},
        ParseCase{"just_t", "T", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A null record makes the call return false in both modes instead of being written through.
TEST(XmppTimeToSystemTime, NullRecordIsRefused) {
  EXPECT_FALSE(XmppTimeToSystemTime(TX::CStringT("2013-05-01T10:20:30Z"), nullptr, false));
  EXPECT_FALSE(XmppTimeToSystemTime(TX::CStringT("2013-05-01T10:20:30Z"), nullptr, true));
}

// The text has the current layout but no Z or offset, so it is refused, and the local conversion
// must not have written to the record by then.
TEST(XmppTimeToSystemTime, RejectionLeavesRecordUntouchedWhenLocal) {
  SYSTEMTIME st = time_test::marked_time();
  EXPECT_FALSE(XmppTimeToSystemTime(TX::CStringT("2013-05-01T10:20:30"), &st, true));
  EXPECT_EQ(st, time_test::marked_time());
}

struct LocalCase {
  std::string text;
  long long instant;  // epoch seconds the text stands for
};

std::ostream& operator<<(std::ostream& os, const LocalCase& c) { return os << c.text; }

class XmppLocalTest : public testing::TestWithParam<LocalCase> {};

TEST_P(XmppLocalTest, GivesTheLocalTimeOfTheInstantInEveryZone) {
  for (const char* zone : time_test::kZones) {
    // Declared inside the loop, so the object for one zone is destroyed before the next zone is
    // set up.
    time_test::ScopedZone scoped(zone);
    if (!scoped.applies()) continue;  // runs where the program starts in that zone
    SYSTEMTIME st = time_test::marked_time();
    // A refused text ends the whole test here, because the record would still hold the markers and
    // the comparison below would mean nothing.
    ASSERT_TRUE(XmppTimeToSystemTime(TX::CStringT(GetParam().text), &st, true));
    EXPECT_EQ(st, time_test::reference_local(GetParam().instant)) << zone;
  }
}

// The offset is subtracted from the written time to get the instant: 10:20:30-05:00 is 15:20:30
// UTC, and 10:20:30+05:30 is 04:50:30 UTC. Legacy text has no offset and counts as UTC. Fields out
// of range carry over: month 13 of 2013 is January 2014, and 24:00 on the 1st is midnight on the
// 2nd.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmppLocalTest,
    testing::Values(
        LocalCase{"2013-05-01T10:20:30-05:00", time_test::reference_timegm(2013, 5, 1, 15, 20, 30)},
        LocalCase{"2013-05-01T10:20:30Z", time_test::reference_timegm(2013, 5, 1, 10, 20, 30)},
        LocalCase{"2013-05-01T10:20:30.25+05:30",
                  time_test::reference_timegm(2013, 5, 1, 4, 50, 30)},
        LocalCase{"2013-12-31T23:30:00+14:00", time_test::reference_timegm(2013, 12, 31, 9, 30, 0)},
        LocalCase{"2013-10-06T02:15:00Z", time_test::reference_timegm(2013, 10, 6, 2, 15, 0)},
        LocalCase{"20130101T23:59:59", time_test::reference_timegm(2013, 1, 1, 23, 59, 59)},
        LocalCase{"2013-13-01T24:00:00Z", time_test::reference_timegm(2014, 1, 2, 0, 0, 0)}));

// An instant of exactly 0 is taken as "now" by the local breakdown.
TEST(XmppTimeToSystemTime, EpochTextWithLocalGivesNow) {
  // In UTC the local fields equal the UTC fields, so the record can be converted back and compared
  // directly with the clock.
  time_test::ScopedZone scoped("UTC");
  if (!scoped.applies()) GTEST_SKIP() << "runs where the program starts in UTC";
  // The clock is read before and after the call, and the result must lie between the two readings,
  // since the exact second cannot be known in advance.
  const long long before = time_test::reference_now();
  SYSTEMTIME st{};
  ASSERT_TRUE(XmppTimeToSystemTime(TX::CStringT("1970-01-01T00:00:00Z"), &st, true));
  const long long after = time_test::reference_now();
  const long long got = ConvertSystemTimeToTime(st);
  EXPECT_GE(got, before);
  EXPECT_LE(got, after);
}

struct FormatCase {
  SYSTEMTIME st;
  bool legacy;
  std::string expected;
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.expected; }

class XmppFormatTest : public testing::TestWithParam<FormatCase> {};

// The string starts out longer than any result, so appending to it or leaving an old tail behind
// would fail the comparison.
TEST_P(XmppFormatTest, ReplacesTheText) {
  std::string text = "earlier content that is longer than any result";
  SystemTimeToXmppTime(GetParam().st, text, GetParam().legacy);
  EXPECT_EQ(text, GetParam().expected);
}

// The year is padded to four digits and the other fields to two, but larger values are written in
// full: year 7 gives "0007", and 65535 takes five digits in every field. Milliseconds are dropped.
// The legacy layout leaves out the dashes and the Z.
INSTANTIATE_TEST_SUITE_P(
    Fields, XmppFormatTest,
    testing::Values(FormatCase{k102030, false, "2013-05-01T10:20:30Z"},
                    FormatCase{k102030, true, "20130501T10:20:30"},
                    FormatCase{make_time(2013, 5, 1, 10, 20, 30, 999), false,
                               "2013-05-01T10:20:30Z"},
                    FormatCase{make_time(7, 1, 2, 3, 4, 5), false, "0007-01-02T03:04:05Z"},
                    FormatCase{make_time(12345, 5, 1, 10, 20, 30), false, "12345-05-01T10:20:30Z"},
                    FormatCase{make_time(65535, 65535, 65535, 65535, 65535, 65535), true,
                               "655356553565535T65535:65535:65535"}));

// The text carries no milliseconds, so the record is built without them; any other value would be
// lost on the way and the records would differ.
TEST(SystemTimeToXmppTime, RoundTripsThroughTheParser) {
  for (bool legacy : {false, true}) {
    const SYSTEMTIME st = make_time(1999, 12, 31, 23, 59, 58);
    std::string text;
    SystemTimeToXmppTime(st, text, legacy);
    SYSTEMTIME back = time_test::marked_time();
    ASSERT_TRUE(XmppTimeToSystemTime(TX::CStringT(text), &back, false)) << text;
    EXPECT_EQ(back, st);
  }
}

}  // namespace
