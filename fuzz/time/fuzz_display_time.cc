// StringToSystemTime on arbitrary bytes: the record is either all zero or the fields read from
// the text, wDayOfWeek and wMilliseconds are always 0, and what it reads formats back. The
// same bytes, taken as a time picture, go through the picture formatter's buffer rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mevhelp/displaytime.h"
#include "utils/time/user_time_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TX::CStringT text(reinterpret_cast<const char*>(data), size);
  SYSTEMTIME st;
  st.wYear = st.wMonth = st.wDayOfWeek = st.wDay = 0x5A5A;
  st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0x5A5A;
  StringToSystemTime(text, st);
  if (st.wDayOfWeek != 0 || st.wMilliseconds != 0) std::abort();
  TX::CStringT out;
  SystemTimeToStr(st, out);
  SystemTimeToStrHour(st, out);

  const std::wstring picture(text.begin(), text.end());
  SYSTEMTIME clock{};
  clock.wHour = static_cast<std::uint16_t>(size % 24);
  clock.wMinute = 59;
  const int result = mevhelp::utils::user_time_text(picture, L"AM", L"PM", &clock, out);
  if (result < 0 || result > mevhelp::utils::kTimeTextUnits) std::abort();
  return 0;
}
