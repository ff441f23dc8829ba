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

// Sets TZ (and re-reads it) for the life of the object; the earlier setting comes back after.
class ScopedZone {
 public:
  explicit ScopedZone(const std::string& zone);
  ~ScopedZone();
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

// Sets the LC_TIME category of the global locale for the life of the object. ok() is false
// when the locale is not installed.
class ScopedTimeLocale {
 public:
  explicit ScopedTimeLocale(const std::string& name);
  ~ScopedTimeLocale();
  ScopedTimeLocale(const ScopedTimeLocale&) = delete;
  ScopedTimeLocale& operator=(const ScopedTimeLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

// The reference conversions of the C library, for comparing against.
std::int64_t reference_timegm(int year, int month, int day, int hour, int minute, int second);
// Local breakdown of `t` in the current TZ, as a record (wDayOfWeek and wMilliseconds 0).
SYSTEMTIME reference_local(std::int64_t t);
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
