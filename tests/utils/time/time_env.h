// Test helpers that set the process's time zone or LC_TIME locale for one scope.
#ifndef MEVHELP_TESTS_UTILS_TIME_TIME_ENV_H_
#define MEVHELP_TESTS_UTILS_TIME_TIME_ENV_H_

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "mevhelp/systemtime.h"

namespace time_test {

// The zones that zone-dependent tests run under: no offset, a zone behind UTC with daylight
// saving, a half-hour offset without it, and a half-hour daylight-saving shift.
inline constexpr const char* kZones[] = {"UTC", "America/New_York", "Asia/Kolkata",
                                         "Australia/Lord_Howe"};

// Windows reads its zone and locale once, when a program starts (Wine takes them from TZ and
// LC_ALL): there the suite runs once per zone and locale that ctest sets, and the scoped
// settings below only tell whether this run is the one for the setting a case wants. Such a
// case skips in the other runs and runs in its own. Elsewhere the settings switch in-process.

// Sets TZ (and re-reads it) for the life of the object; the earlier setting comes back after.
// applies() is false on Windows when the program does not run in `zone`.
class ScopedZone {
 public:
  explicit ScopedZone(const std::string& zone);
  ~ScopedZone();
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;
  bool applies() const { return applies_; }

 private:
  std::optional<std::string> saved_;
  bool applies_ = true;
};

// Sets the LC_TIME category of the global locale for the life of the object. ok() is false
// when the locale is not installed; applies() is false on Windows when the program does not
// run in that locale.
class ScopedTimeLocale {
 public:
  explicit ScopedTimeLocale(const std::string& name);
  ~ScopedTimeLocale();
  ScopedTimeLocale(const ScopedTimeLocale&) = delete;
  ScopedTimeLocale& operator=(const ScopedTimeLocale&) = delete;
  bool ok() const { return ok_; }
  bool applies() const { return applies_; }

 private:
  std::string saved_;
  bool ok_ = false;
  bool applies_ = true;
};

// True in a Windows program that runs under Wine.
bool running_under_wine();

// Reference conversions to compare against: timegm's (the C library's on POSIX, the same
// arithmetic written out on Windows, whose runtime stops at the year 3000), and the system's
// own local breakdown of `t` in the current zone, as a record (wDayOfWeek and wMilliseconds 0).
std::int64_t reference_timegm(int year, int month, int day, int hour, int minute, int second);
SYSTEMTIME reference_local(std::int64_t t);
// The system clock that the library reads, in epoch seconds.
std::int64_t reference_now();

SYSTEMTIME make_time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                     int ms = 0);
// `text` with bytes outside printable ASCII written as \xNN, for test names and messages.
std::string escaped(std::string_view text);

// A record with every field set to a marker value, to see what a function wrote.
SYSTEMTIME marked_time();

}  // namespace time_test

bool operator==(const SYSTEMTIME& a, const SYSTEMTIME& b);
std::ostream& operator<<(std::ostream& os, const SYSTEMTIME& st);

#endif  // MEVHELP_TESTS_UTILS_TIME_TIME_ENV_H_
