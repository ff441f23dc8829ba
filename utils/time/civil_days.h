// Day arithmetic on the proleptic Gregorian calendar.
#ifndef MEVHELP_UTILS_CIVIL_DAYS_H_
#define MEVHELP_UTILS_CIVIL_DAYS_H_

#include <cstdint>

namespace mevhelp::utils {

constexpr bool is_leap_year(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

inline constexpr std::uint8_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int days_in_month(std::int64_t year, int month) {
  return month == 2 && is_leap_year(year) ? 29 : kDaysInMonth[month - 1];
}

// Whether ConvertSystemTimeToTime takes the date: day 1-31, month 1-12, year 1400-10000, and
// the day exists in that month. The fields of a calendar record are 16 bits wide, so 32-bit
// arithmetic holds them (and costs a 32-bit build half of what 64 bits would).
constexpr bool is_convertible_date(unsigned year, unsigned month, unsigned day) {
  if (day - 1 > 30 || month - 1 > 11 || year - 1400 > 8600) return false;
  if (day <= kDaysInMonth[month - 1]) return true;
  return month == 2 && day == 29 && is_leap_year(year);  // the one day the table leaves out
}

// Days from 1970-01-01 to `year`-`month`-`day` (month 1-12; day may run past the month's end
// or be 0 or negative, counting on from the month's first day). Exact for any int year.
constexpr std::int64_t days_from_civil(std::int64_t year, int month, std::int64_t day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;                                // [0, 399]
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;  // [0, 365]
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;  // [0, 146096]
  return era * 146097 + day_of_era - 719468 + (day - 1);
}

// Days before each month's first day in a year counted from 1 March, so that a leap day ends
// the year: January and February belong to the year before.
inline constexpr std::uint16_t kDaysFromMarch[12] = {306, 337, 0,   31,  61,  92,
                                                     122, 153, 184, 214, 245, 275};

// days_from_civil for a date that is_convertible_date takes, in unsigned arithmetic: the
// counting year is never negative there.
constexpr std::int64_t days_from_convertible_date(unsigned year, unsigned month, unsigned day) {
  const unsigned y = year - (month <= 2);
  const unsigned days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysFromMarch[month - 1] + day - 1;
  return std::int64_t{days} - 719468;
}

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_CIVIL_DAYS_H_
