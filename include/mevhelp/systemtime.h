// SYSTEMTIME: the calendar record of the library's time interfaces.
//
// Eight unsigned 16-bit fields, in this order: wYear, wMonth (1-12), wDayOfWeek (0 = Sunday),
// wDay, wHour, wMinute, wSecond, wMilliseconds. On Windows it is the platform's own record;
// elsewhere the library defines one with the same layout. The time utilities never read
// wDayOfWeek and leave it 0 in every record they fill.
//
//   SYSTEMTIME st{};
//   st.wYear = 2013; st.wMonth = 5; st.wDay = 1; st.wHour = 10;
#ifndef MEVHELP_SYSTEMTIME_H_
#define MEVHELP_SYSTEMTIME_H_

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdint>

struct SYSTEMTIME {
  std::uint16_t wYear;
  std::uint16_t wMonth;
  std::uint16_t wDayOfWeek;
  std::uint16_t wDay;
  std::uint16_t wHour;
  std::uint16_t wMinute;
  std::uint16_t wSecond;
  std::uint16_t wMilliseconds;
};
#endif

#endif  // MEVHELP_SYSTEMTIME_H_
