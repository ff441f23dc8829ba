#include "mevhelp/caltime.h"

#include <cstdint>

#include "port/port.h"
#include "utils/time/civil_days.h"

using mevhelp::utils::days_from_civil;

long long ConvertSystemTimeToTime(const SYSTEMTIME& st) {
  if (!mevhelp::utils::is_convertible_date(st.wYear, st.wMonth, st.wDay)) return 0;
  // The time of day fits 32 bits whatever the fields hold (at most 65535 each); one 64-bit
  // product and sum remain.
  const std::uint32_t time_of_day =
      std::uint32_t{st.wHour} * 3'600 + std::uint32_t{st.wMinute} * 60 + std::uint32_t{st.wSecond};
  const std::int64_t seconds =
      mevhelp::utils::days_from_convertible_date(st.wYear, st.wMonth, st.wDay) * 86'400 +
      std::int64_t{time_of_day};
  if (st.wMilliseconds == 0) return seconds;
  // The milliseconds count before the seconds are taken: truncation toward zero brings an
  // instant before the epoch one second nearer to it.
  return (seconds * 1000 + st.wMilliseconds) / 1000;
}

void ConvertTimeToSysTime(long long t, SYSTEMTIME* st, bool local) {
  if (st == nullptr) return;
  *st = SYSTEMTIME{};
  if (t == 0) t = mevhelp::port::now_seconds();
  mevhelp::port::CivilTime civil;
  const bool ok =
      local ? mevhelp::port::local_breakdown(t, &civil) : mevhelp::port::utc_breakdown(t, &civil);
  if (!ok || civil.year < 0 || civil.year > 0xFFFF) return;
  st->wYear = static_cast<std::uint16_t>(civil.year);
  st->wMonth = static_cast<std::uint16_t>(civil.month);
  st->wDay = static_cast<std::uint16_t>(civil.day);
  st->wHour = static_cast<std::uint16_t>(civil.hour);
  st->wMinute = static_cast<std::uint16_t>(civil.minute);
  st->wSecond = static_cast<std::uint16_t>(civil.second);
}

long long systime2gmt(SYSTEMTIME* st, long offset) {
  if (st == nullptr) return 0;
  // Months carry into years as a local-time conversion normalises them: month 0 is December of
  // the year before, month 13 January of the next.
  const std::int64_t month_index = std::int64_t{st->wMonth} - 1;
  const std::int64_t year = std::int64_t{st->wYear} + (month_index >= 0 ? month_index / 12 : -1);
  const int month = static_cast<int>(month_index >= 0 ? month_index % 12 : 11) + 1;
  const std::int64_t days = days_from_civil(year, month, st->wDay);
  return days * 86'400 + std::int64_t{st->wHour} * 3'600 + std::int64_t{st->wMinute} * 60 +
         st->wSecond - static_cast<std::int64_t>(offset);
}

unsigned long get_tickcount() { return mevhelp::port::tick_count(); }
