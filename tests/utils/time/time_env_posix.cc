/*
 * Switches the zone and LC_TIME inside the running process and supplies reference times from the C
 * library. Both settings are process-wide, so scopes must nest and not overlap across threads.
 */
#include <clocale>
#include <cstdlib>
#include <ctime>

#include "utils/time/time_env.h"

namespace time_test {

ScopedZone::ScopedZone(const std::string& zone) {
  // Copied before setenv can invalidate the pointer; an empty optional records that TZ was unset,
  // which differs from an empty TZ.
  if (const char* current = std::getenv("TZ")) saved_ = current;
  setenv("TZ", zone.c_str(), 1);
  // localtime_r need not re-read TZ by itself.
  tzset();
}

ScopedZone::~ScopedZone() {
  if (saved_) {
    setenv("TZ", saved_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

ScopedTimeLocale::ScopedTimeLocale(const std::string& name) {
  // The copy is needed because the next setlocale call may overwrite the returned string.
  saved_ = std::setlocale(LC_TIME, nullptr);
  ok_ = std::setlocale(LC_TIME, name.c_str()) != nullptr;
}

ScopedTimeLocale::~ScopedTimeLocale() { std::setlocale(LC_TIME, saved_.c_str()); }

bool running_under_wine() { return false; }

std::int64_t reference_timegm(int year, int month, int day, int hour, int minute, int second) {
  struct tm parts = {};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // timegm normalizes out-of-range parts: February 30, 2013 becomes March 2.
  return timegm(&parts);
}

SYSTEMTIME reference_local(std::int64_t t) {
  const time_t value = static_cast<time_t>(t);
  struct tm parts = {};
  localtime_r(&value, &parts);
  return make_time(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                   parts.tm_min, parts.tm_sec);
}

std::int64_t reference_now() {
  // The same clock as the library's (std::time may read a coarser clock that lags a second
  // behind it near a second's edge).
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec);
}

}  // namespace time_test
