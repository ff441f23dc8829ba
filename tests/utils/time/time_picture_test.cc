/*
 * Checks format_time_picture against a table of pictures. Each row formats the same time twice,
 * once in full and once with the seconds left out. The table text is UTF-8, so it is widened
 * before the call and the result is narrowed again for the comparison. A separate test passes its
 * own designators in place of AM and PM.
 */
#include "utils/time/time_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "utils/text/wide_text.h"

namespace {

using mevhelp::utils::ClockTime;
using mevhelp::utils::format_time_picture;
using mevhelp::utils::narrow;
using mevhelp::utils::widen;

struct PictureCase {
  const char* picture;  // UTF-8
  ClockTime time;
  const char* with_seconds;
  const char* without_seconds;
};

// gtest prints a failing parameter through this operator; without it the report would fall back to
// a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const PictureCase& c) {
  return os << '"' << c.picture << "\" at " << c.time.hour << ':' << c.time.minute << ':'
            << c.time.second;
}

class FormatTimePictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(FormatTimePictureTest, WritesTheElements) {
  const PictureCase& c = GetParam();
  const std::wstring picture = widen(c.picture);
  EXPECT_EQ(narrow(format_time_picture(picture, c.time, L"AM", L"PM", false)), c.with_seconds);
  EXPECT_EQ(narrow(format_time_picture(picture, c.time, L"AM", L"PM", true)), c.without_seconds);
}

// Leaving out the seconds also takes the separator before them, so "9:05:07 AM" becomes "9:05 AM",
// or the one after them when they come first, so "07:05" becomes "05". A quoted unit straight
// after them goes too, but " Uhr" stays. On the 12-hour clock, hour 0 and hour 12 both give 12,
// and 13 gives 1. Runs longer than two letters still write two digits. A doubled quote writes one
// quote, and an unclosed quote makes the rest literal.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FormatTimePictureTest,
    testing::Values(
        PictureCase{"h:mm:ss tt", {9, 5, 7}, "9:05:07 AM", "9:05 AM"},
        PictureCase{"hh:mm:ss tt", {9, 5, 7}, "09:05:07 AM", "09:05 AM"},
        PictureCase{"h:mm:ss tt", {0, 0, 0}, "12:00:00 AM", "12:00 AM"},
        PictureCase{"h:mm:ss tt", {12, 30, 0}, "12:30:00 PM", "12:30 PM"},
        PictureCase{"h:mm:ss tt", {23, 59, 59}, "11:59:59 PM", "11:59 PM"},
        PictureCase{"H:m:s", {9, 5, 7}, "9:5:7", "9:5"},
        PictureCase{"HH:mm:ss", {0, 0, 0}, "00:00:00", "00:00"},
        PictureCase{"HH:mm:ss", {23, 59, 59}, "23:59:59", "23:59"},
        PictureCase{"HHH.mmm.sss", {9, 5, 7}, "09.05.07", "09.05"},
        PictureCase{"t h:mm", {13, 5, 7}, "P 1:05", "P 1:05"},
        PictureCase{"tt h:mm:ss", {1, 5, 7}, "AM 1:05:07", "AM 1:05"},
        PictureCase{"H'h'mm'm'ss's'", {9, 5, 7}, "9h05m07s", "9h05m"},
        PictureCase{"HH'h 'mm'm 'ss's'", {9, 5, 7}, "09h 05m 07s", "09h 05m"},
        PictureCase{"mm'm 'ss's 'tt", {9, 5, 7}, "05m 07s AM", "05m AM"},
        PictureCase{"HH時mm分ss秒", {9, 5, 7}, "09時05分07秒", "09時05分"},
        PictureCase{"HH시 mm분 ss초", {9, 5, 7}, "09시 05분 07초", "09시 05분"},
        PictureCase{"hh:mm:ss.tt", {9, 5, 7}, "09:05:07.AM", "09:05.AM"},
        PictureCase{"hh.mm.ss-tt", {21, 5, 7}, "09.05.07-PM", "09.05-PM"},
        PictureCase{"H:mm:ss' Uhr'", {9, 5, 7}, "9:05:07 Uhr", "9:05 Uhr"},
        PictureCase{"HH:mm:ss（tt）", {9, 5, 7}, "09:05:07（AM）", "09:05（AM）"},
        PictureCase{"ss:mm", {9, 5, 7}, "07:05", "05"},
        PictureCase{"ss mm", {9, 5, 7}, "07 05", "05"},
        PictureCase{
            "'at' HH:mm:ss' o''clock'", {9, 5, 7}, "at 09:05:07 o'clock", "at 09:05 o'clock"},
        PictureCase{"HH''mm", {9, 5, 7}, "09'05", "09'05"},
        PictureCase{
            "HH:mm 'unterminated h", {9, 5, 7}, "09:05 unterminated h", "09:05 unterminated h"},
        PictureCase{"", {9, 5, 7}, "", ""}, PictureCase{"ss", {9, 5, 7}, "07", ""}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST(FormatTimePicture, UsesTheGivenDesignators) {
  // A single t takes just the first character of the designator, so "vorm." gives "v", while tt
  // writes it whole.
  EXPECT_EQ(format_time_picture(L"tt|t h", {9, 0, 0}, L"vorm.", L"nachm.", false), L"vorm.|v 9");
  EXPECT_EQ(format_time_picture(L"tt|t h", {21, 0, 0}, L"vorm.", L"nachm.", false), L"nachm.|n 9");
  // An empty designator does not remove the blank before it, so the result ends in a space.
  EXPECT_EQ(format_time_picture(L"H:mm tt", {21, 0, 0}, L"", L"", false), L"21:00 ");
}

}  // namespace
