/*
 * Checks how time records become text and how text becomes records again. The fixed month/day/year
 * form is tested in both directions. The clock text is tested at two levels: user_time_text with
 * pictures the test supplies, then GetszTimeFormat and SystemTimeToStrHour with the picture of the
 * current locale. The clock functions return the text's length plus one for the terminator, or 0
 * on failure. Outputs are often preset with marker content, so that an untouched output can be
 * told from a cleared or rewritten one.
 */
#include "mevhelp/displaytime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "utils/time/time_env.h"
#include "utils/time/user_time_text.h"

namespace {

using time_test::make_time;

struct ToStrCase {
  SYSTEMTIME st;
  std::string expected;
};

std::ostream& operator<<(std::ostream& os, const ToStrCase& c) { return os << c.expected; }

class SystemTimeToStrTest : public testing::TestWithParam<ToStrCase> {};

TEST_P(SystemTimeToStrTest, WritesTheFixedForm) {
  SYSTEMTIME st = GetParam().st;
  // Old content longer than the result would remain visible if the function appended or only
  // overwrote the front.
  TX::CStringT text("earlier content that is longer than any result");
  SystemTimeToStr(st, text);
  EXPECT_EQ(text, GetParam().expected);
}

// The year is padded to four digits but not cut: 7 becomes 0007 and 12345 stays whole. Fields are
// not range-checked, as the 65535 row shows, and milliseconds leave no trace.
INSTANTIATE_TEST_SUITE_P(
    Fields, SystemTimeToStrTest,
    testing::Values(ToStrCase{make_time(2013, 5, 1, 9, 5, 7), "05/01/2013 09:05:07"},
                    ToStrCase{make_time(12345, 5, 1, 9, 5, 7), "05/01/12345 09:05:07"},
                    ToStrCase{make_time(7, 12, 31, 23, 59, 59, 999), "12/31/0007 23:59:59"},
                    ToStrCase{make_time(65535, 65535, 65535, 65535, 65535, 65535),
                              "65535/65535/65535 65535:65535:65535"},
                    ToStrCase{SYSTEMTIME{}, "00/00/0000 00:00:00"}));

struct ParseCase {
  std::string text;
  SYSTEMTIME expected;
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) {
  return os << '"' << time_test::escaped(c.text) << '"';
}

class StringToSystemTimeTest : public testing::TestWithParam<ParseCase> {};

TEST_P(StringToSystemTimeTest, ReadsTheFixedFormOrZeroes) {
  TX::CStringT text(GetParam().text);
  // All fields start as 0xABCD, so the comparison also proves that weekday and milliseconds, which
  // the text does not carry, are written as zero.
  SYSTEMTIME st = time_test::marked_time();
  StringToSystemTime(text, st);
  EXPECT_EQ(st, GetParam().expected);
  EXPECT_EQ(text, GetParam().text) << "the text is only read";
}

const SYSTEMTIME k090507 = make_time(2013, 5, 1, 9, 5, 7);
// Fields wrap to 16 bits instead of being validated: month 13 and hour 99 pass, year 99999 becomes
// 34463, and the oversized seconds clamp to INT_MAX, whose low 16 bits are 0xFFFF. A text without
// the slashes, space and colons in their order gives an all-zero record, and a colon behind a NUL
// does not count. Between proper separators a non-numeric piece reads as 0; a trailing PM does not
// shift the hour, and a fourth time part is ignored.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringToSystemTimeTest,
    testing::Values(ParseCase{"05/01/2013 09:05:07", k090507}, ParseCase{"5/1/2013 9:5:7", k090507},
                    ParseCase{" 5/+1/2013  9:05:07 PM", k090507},
                    ParseCase{"13/45/2013 99:99:99", make_time(2013, 13, 45, 99, 99, 99)},
                    ParseCase{"05/01/99999 09:05:07", make_time(99999 & 0xFFFF, 5, 1, 9, 5, 7)},
                    ParseCase{"-1/01/2013 09:05:99999999999",
                              make_time(2013, 0xFFFF, 1, 9, 5, 0xFFFF)},
                    ParseCase{"a/b/c d:e:f", SYSTEMTIME{}},
                    ParseCase{"05/01/2013 09:05:07:33", make_time(2013, 5, 1, 9, 5, 7)},
                    ParseCase{"05/01/2013 09:05", SYSTEMTIME{}},
                    ParseCase{"2013-05-01 09:05:07", SYSTEMTIME{}},
                    ParseCase{"05/01/2013T09:05:07", SYSTEMTIME{}},
                    ParseCase{"05/01 2013/09:05:07", SYSTEMTIME{}},
                    ParseCase{std::string("05/01/2013 09:05\0:07", 19), SYSTEMTIME{}},
                    ParseCase{"", SYSTEMTIME{}}));

TEST(StringToSystemTime, ReadsWhatSystemTimeToStrWrites) {
  // The round trip is exact because make_time leaves weekday and milliseconds at zero here; the
  // text could not bring them back.
  SYSTEMTIME st = make_time(2099, 12, 31, 23, 59, 58);
  TX::CStringT text;
  SystemTimeToStr(st, text);
  SYSTEMTIME back = time_test::marked_time();
  StringToSystemTime(text, back);
  EXPECT_EQ(back, st);
}

// The rules of GetszTimeFormat on pictures that no installed locale may have.
struct UserTextCase {
  // Becomes part of the test's name through the generator at the end of the suite, so it must be
  // unique and hold only letters, digits and underscores.
  const char* name;
  std::wstring picture;
  SYSTEMTIME st;
  // Length in UTF-16 units plus one for the terminator, or 0 on failure.
  int result;
  std::optional<std::string> text;  // nullopt: left untouched
};

std::ostream& operator<<(std::ostream& os, const UserTextCase& c) { return os << c.name; }

class UserTimeTextTest : public testing::TestWithParam<UserTextCase> {};

TEST_P(UserTimeTextTest, FollowsTheBufferLimits) {
  const UserTextCase& c = GetParam();
  TX::CStringT text("untouched");
  EXPECT_EQ(mevhelp::utils::user_time_text(c.picture, L"AM", L"PM", &c.st, text), c.result);
  // A nullopt row expects the initial text, whereas an empty string in a row expects the function
  // to have cleared it.
  EXPECT_EQ(text, c.text.value_or("untouched"));
}

std::string repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

std::wstring repeat(const std::wstring& piece, int count) {
  std::wstring out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// Hour 13 tells 12-hour from 24-hour elements, and makes a single H grow into two characters.
const SYSTEMTIME k130507 = make_time(2013, 5, 1, 13, 5, 7);
// U+1F600 as the platform's wide text: two UTF-16 units where wchar_t has 16 bits.
const std::wstring kOutsideBmp =
    sizeof(wchar_t) == 2 ? std::wstring{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)}
                         : std::wstring(1, static_cast<wchar_t>(0x1F600));
// The limit is 100 units including the terminator, applied to the picture and then to the result.
// Too long a picture leaves the text untouched; too long a result clears it. A 99-character
// picture with 50 H elements grows at hour 13 to 50 * 2 + 49 = 149 and fails, while 33 times "13:"
// is exactly 99 and returns 100. Each emoji counts as two units, so 50 are too many and 49 return
// 99. Seconds and milliseconds out of range fail even though HH:mm shows neither.
INSTANTIATE_TEST_SUITE_P(
    Pictures, UserTimeTextTest,
    testing::Values(
        UserTextCase{"plain", L"h:mm:ss tt", k090507, 8, "9:05 AM"},
        UserTextCase{"empty_picture", L"", k090507, 0, std::nullopt},
        UserTextCase{"picture_of_100", std::wstring(100, L'.'), k090507, 0, std::nullopt},
        UserTextCase{"result_of_99", std::wstring(97, L'x') + L"HH", k090507, 100,
                     std::string(97, 'x') + "09"},
        UserTextCase{"result_grows_past_99", repeat(L"H:", 49) + L"H", k130507, 0, ""},
        UserTextCase{"result_grows_to_99", repeat(L"H:", 33), k130507, 100, repeat("13:", 33)},
        UserTextCase{"outside_bmp_counts_two", repeat(kOutsideBmp, 50), k090507, 0, std::nullopt},
        UserTextCase{"outside_bmp_fits", repeat(kOutsideBmp, 49), k090507, 99,
                     repeat("\xF0\x9F\x98\x80", 49)},
        UserTextCase{"hour_24", L"HH:mm", make_time(2013, 5, 1, 24), 0, ""},
        UserTextCase{"minute_60", L"HH:mm", make_time(2013, 5, 1, 9, 60), 0, ""},
        UserTextCase{"second_60", L"HH:mm", make_time(2013, 5, 1, 9, 5, 60), 0, ""},
        UserTextCase{"ms_1000", L"HH:mm", make_time(2013, 5, 1, 9, 5, 7, 1000), 0, ""},
        UserTextCase{"utf8_result", L"HH'\u6642'mm", k090507, 6,
                     "09\xe6\x99\x82"
                     "05"}),
    [](const auto& info) { return std::string(info.param.name); });

// A formatter of the platform's stands in for the library's; the buffer rules stay.
TEST(UserTimeText, AnotherFormatterKeepsTheRules) {
  TX::CStringT text("untouched");
  // The return type is spelled out because a bare nullopt would otherwise be deduced as
  // std::nullopt_t.
  const auto refuses = [](const mevhelp::utils::ClockTime&) -> std::optional<std::wstring> {
    return std::nullopt;
  };
  EXPECT_EQ(mevhelp::utils::user_time_text(L"HH:mm", refuses, &k090507, text), 0);
  EXPECT_EQ(text, "");
  const auto long_text = [](const mevhelp::utils::ClockTime&) -> std::optional<std::wstring> {
    return std::wstring(100, L'x');
  };
  // One character too many: 100 leave no room for the terminator.
  EXPECT_EQ(mevhelp::utils::user_time_text(L"HH:mm", long_text, &k090507, text), 0);
  const auto writes = [](const mevhelp::utils::ClockTime& t) -> std::optional<std::wstring> {
    return std::to_wstring(t.hour) + L"h" + std::to_wstring(t.minute);
  };
  // Three characters plus the terminator; the hour and minute arrive as plain numbers, so the
  // padding is the formatter's own matter.
  EXPECT_EQ(mevhelp::utils::user_time_text(L"HH:mm", writes, &k090507, text), 4);
  EXPECT_EQ(text, "9h5");
  text = "untouched";
  // Without a record the result describes the picture, not the formatter's text: HH:mm has five
  // characters, plus one.
  EXPECT_EQ(mevhelp::utils::user_time_text(L"HH:mm", writes, nullptr, text), 6);
  EXPECT_EQ(text, "untouched");
}

// The picture is measured as given, seconds included, so ten characters give 11. The 100-unit
// limit still holds: 99 characters give 100, and 100 characters give 0.
TEST(UserTimeText, NullRecordGivesPictureLengthPlusOne) {
  TX::CStringT text("untouched");
  EXPECT_EQ(mevhelp::utils::user_time_text(L"h:mm:ss tt", L"AM", L"PM", nullptr, text), 11);
  EXPECT_EQ(mevhelp::utils::user_time_text(std::wstring(99, L'h'), L"AM", L"PM", nullptr, text),
            100);
  EXPECT_EQ(mevhelp::utils::user_time_text(std::wstring(100, L'h'), L"AM", L"PM", nullptr, text),
            0);
  EXPECT_EQ(text, "untouched");
}

// GetszTimeFormat and SystemTimeToStrHour on the pictures of installed locales. The locales'
// own pictures differ by system: glibc's en_US writes %r ("hh:mm:ss tt"), its C and de_DE
// locales "HH:mm:ss", its ja_JP "H時M分S秒"; Windows' en-US (also what Wine gives a program
// started in the C locale) writes "h:mm:ss tt", de-DE "HH:mm:ss" and ja-JP "H:mm:ss". Each
// case therefore holds what each system gives.
struct LocaleResult {
  int picture_result;     // GetszTimeFormat with a null record
  int time_result;        // GetszTimeFormat with the record
  const char* time_text;  // GetszTimeFormat's text
  const char* hour_text;  // SystemTimeToStrHour's text
};

// 21:05 as glibc's Japanese and Traditional Chinese locales write it: "21時05分".
const LocaleResult kKanjiClock2105 = {10, 7,
                                      "21\xe6\x99\x82"
                                      "05\xe5\x88\x86",
                                      "05/01/2013 21\xe6\x99\x82"
                                      "05\xe5\x88\x86"};

struct LocaleCase {
  const char* locale;
  SYSTEMTIME st;
  LocaleResult posix;
  // Left empty in the POSIX-only rows; its null text pointers are not read there, since the test
  // picks posix.
  LocaleResult windows;
};

std::ostream& operator<<(std::ostream& os, const LocaleCase& c) {
  return os << c.locale << ' ' << c.st;
}

class LocaleTimeTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTimeTest, UsesTheUserTimePicture) {
  const LocaleCase& c = GetParam();
#if defined(_WIN32)
  const LocaleResult& want = c.windows;
#else
  const LocaleResult& want = c.posix;
#endif
  // Has to outlive the calls below, because on POSIX its destructor puts the earlier LC_TIME back.
  time_test::ScopedTimeLocale locale(c.locale);
  // A locale that is not installed fails the case instead of skipping it, so a gap in the setup
  // gets noticed. On Windows ok() is always true and applies() alone decides whether the case
  // runs.
  ASSERT_TRUE(locale.ok()) << c.locale << " is not installed (package locales-all)";
  if (!locale.applies()) GTEST_SKIP() << "runs where the program starts in " << c.locale;

  TX::CStringT text("untouched");
  // A null record only asks for the picture's length plus one, and the text must survive the call.
  EXPECT_EQ(GetszTimeFormat(nullptr, text), want.picture_result);
  EXPECT_EQ(text, "untouched");

  SYSTEMTIME st = c.st;
  EXPECT_EQ(GetszTimeFormat(&st, text), want.time_result);
  EXPECT_EQ(text, want.time_text);

  SystemTimeToStrHour(st, text);
  EXPECT_EQ(text, want.hour_text);
}

// The picture keeps its seconds while the text drops them: hh:mm:ss tt has 11 characters and gives
// 12, 09:05 AM has 8 and gives 9. Hour 0 reads as 12:00 AM on a 12-hour clock. Hour 24 makes the
// clock text fail with 0, yet SystemTimeToStrHour still writes the date and the space after it.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleTimeTest,
                         testing::Values(LocaleCase{"C",
                                                    k090507,
                                                    {9, 6, "09:05", "05/01/2013 09:05"},
                                                    {11, 8, "9:05 AM", "05/01/2013 9:05 AM"}},
                                         LocaleCase{"en_US.UTF-8",
                                                    k090507,
                                                    {12, 9, "09:05 AM", "05/01/2013 09:05 AM"},
                                                    {11, 8, "9:05 AM", "05/01/2013 9:05 AM"}},
                                         LocaleCase{"en_US.UTF-8",
                                                    make_time(2013, 5, 1, 0, 0, 0),
                                                    {12, 9, "12:00 AM", "05/01/2013 12:00 AM"},
                                                    {11, 9, "12:00 AM", "05/01/2013 12:00 AM"}},
                                         LocaleCase{"en_US.UTF-8",
                                                    k130507,
                                                    {12, 9, "01:05 PM", "05/01/2013 01:05 PM"},
                                                    {11, 8, "1:05 PM", "05/01/2013 1:05 PM"}},
                                         LocaleCase{"en_US.UTF-8",
                                                    make_time(2013, 5, 1, 24, 0, 0),
                                                    {12, 0, "", "05/01/2013 "},
                                                    {11, 0, "", "05/01/2013 "}},
                                         LocaleCase{"de_DE.UTF-8",
                                                    k130507,
                                                    {9, 6, "13:05", "05/01/2013 13:05"},
                                                    {9, 6, "13:05", "05/01/2013 13:05"}},
                                         LocaleCase{"de_DE.UTF-8",
                                                    make_time(12345, 5, 1, 9, 5, 59),
                                                    {9, 6, "09:05", "05/01/12345 09:05"},
                                                    {9, 6, "09:05", "05/01/12345 09:05"}},
                                         LocaleCase{"ja_JP.UTF-8",
                                                    make_time(2013, 5, 1, 21, 5, 7),
                                                    kKanjiClock2105,
                                                    {8, 6, "21:05", "05/01/2013 21:05"}}));

#if !defined(_WIN32)
// POSIX locales whose texts are not UTF-8 are read in their own codeset; and a picture whose
// seconds are tied to the designator by punctuation ("%I:%M:%S.%p") loses them cleanly. Windows
// gives its locale texts as UTF-16 and its pictures differ, so these cases are POSIX's alone.
INSTANTIATE_TEST_SUITE_P(
    PosixLocales, LocaleTimeTest,
    testing::Values(
        LocaleCase{"ja_JP.eucjp", make_time(2013, 5, 1, 21, 5, 7), kKanjiClock2105, {}},
        LocaleCase{
            "ko_KR.euckr",
            k090507,
            {12, 8, "09\xec\x8b\x9c 05\xeb\xb6\x84", "05/01/2013 09\xec\x8b\x9c 05\xeb\xb6\x84"},
            {}},
        LocaleCase{"zh_TW", make_time(2013, 5, 1, 21, 5, 7), kKanjiClock2105, {}},
        LocaleCase{"ar_AE", k130507, {12, 8, "01:05 \xd9\x85", "05/01/2013 01:05 \xd9\x85"}, {}},
        LocaleCase{"ar_AE", k090507, {12, 8, "09:05 \xd8\xb5", "05/01/2013 09:05 \xd8\xb5"}, {}},
        LocaleCase{"sq_AL", k090507, {12, 9, "09:05.PD", "05/01/2013 09:05.PD"}, {}},
        LocaleCase{"sq_AL.utf8", k130507, {12, 9, "01:05.MD", "05/01/2013 01:05.MD"}, {}}));
#endif

}  // namespace
