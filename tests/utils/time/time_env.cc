/*
 * Builds, compares and prints time records for the tests, and makes raw bytes readable in their
 * messages.
 */
#include "utils/time/time_env.h"

#include <iomanip>

namespace time_test {

SYSTEMTIME make_time(int year, int month, int day, int hour, int minute, int second, int ms) {
  // The weekday stays 0 and is not computed from the date. The casts keep the low 16 bits, so
  // 65535 fits and -1 would become 65535.
  SYSTEMTIME st{};
  st.wYear = static_cast<std::uint16_t>(year);
  st.wMonth = static_cast<std::uint16_t>(month);
  st.wDay = static_cast<std::uint16_t>(day);
  st.wHour = static_cast<std::uint16_t>(hour);
  st.wMinute = static_cast<std::uint16_t>(minute);
  st.wSecond = static_cast<std::uint16_t>(second);
  st.wMilliseconds = static_cast<std::uint16_t>(ms);
  return st;
}

std::string escaped(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  // Unsigned, so that bytes from 0x80 up give a valid index: 0xE6 becomes \xe6. The backslash is
  // escaped too, which keeps the output unambiguous.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

SYSTEMTIME marked_time() {
  // Starts uninitialized, so all eight fields need an assignment.
  SYSTEMTIME st;
  st.wYear = st.wMonth = st.wDayOfWeek = st.wDay = 0xABCD;
  st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0xABCD;
  return st;
}

}  // namespace time_test

bool operator==(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek &&
         a.wDay == b.wDay && a.wHour == b.wHour && a.wMinute == b.wMinute &&
         a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

std::ostream& operator<<(std::ostream& os, const SYSTEMTIME& st) {
  // The fill character persists on the stream and is restored below, whereas setw lasts for one
  // value and must be repeated.
  const char fill = os.fill('0');
  os << std::setw(4) << st.wYear << '-' << std::setw(2) << st.wMonth << '-' << std::setw(2)
     << st.wDay << ' ' << std::setw(2) << st.wHour << ':' << std::setw(2) << st.wMinute << ':'
     << std::setw(2) << st.wSecond << '.' << std::setw(3) << st.wMilliseconds
     << " dow=" << st.wDayOfWeek;
  os.fill(fill);
  return os;
}
