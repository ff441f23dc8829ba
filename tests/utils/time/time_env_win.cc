#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "utils/time/time_env.h"

namespace time_test {
namespace {

// What the program was started with (ctest sets both for each run of the suite).
std::string started_with(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? value : "";
}

// A run whose zone is none of kZones would skip every zone case: say so instead.
class RunsInAKnownZone : public testing::Environment {
 public:
  void SetUp() override {
    const std::string zone = started_with("TZ");
    for (const char* known : kZones) {
      if (zone == known) return;
    }
    FAIL() << "run this suite with TZ set to one of time_test::kZones (ctest does), not '" << zone
           << "'";
  }
};
[[maybe_unused]] testing::Environment* const kZoneCheck =
    testing::AddGlobalTestEnvironment(new RunsInAKnownZone);

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// Leap years in [1, year), counted on the proleptic Gregorian calendar.
std::int64_t leap_years_before(std::int64_t year) {
  const std::int64_t y = year - 1;
  return floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400);
}

}  // namespace

ScopedZone::ScopedZone(const std::string& zone) : applies_(zone == started_with("TZ")) {}

ScopedZone::~ScopedZone() = default;

ScopedTimeLocale::ScopedTimeLocale(const std::string& name)
    : ok_(true), applies_(name == started_with("LC_ALL")) {}

ScopedTimeLocale::~ScopedTimeLocale() = default;

bool running_under_wine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// timegm's result written out: months carry into years, everything else simply adds up.
std::int64_t reference_timegm(int year, int month, int day, int hour, int minute, int second) {
  static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const std::int64_t y = year + floor_div(month - 1, 12);
  const int m = static_cast<int>((month - 1) - floor_div(month - 1, 12) * 12);
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const std::int64_t days = 365 * (y - 1970) + leap_years_before(y) - leap_years_before(1970) +
                            kDaysBefore[m] + (leap && m >= 2 ? 1 : 0) + (day - 1);
  return days * 86400 + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
}

SYSTEMTIME reference_local(std::int64_t t) {
  const auto count = static_cast<std::uint64_t>((t + 11644473600LL) * 10000000LL);
  FILETIME file_time;
  file_time.dwLowDateTime = static_cast<DWORD>(count);
  file_time.dwHighDateTime = static_cast<DWORD>(count >> 32);
  SYSTEMTIME utc{}, local{};
  FileTimeToSystemTime(&file_time, &utc);
  SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
  return make_time(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                   local.wSecond);
}

std::int64_t reference_now() { return _time64(nullptr); }

}  // namespace time_test
