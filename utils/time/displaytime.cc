#include "mevhelp/displaytime.h"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "port/port.h"
#include "utils/text/decimal_field.h"
#include "utils/text/wide_text.h"
#include "utils/time/strftime_picture.h"
#include "utils/time/user_time_text.h"

namespace {

// The user's time picture, whichever syntax the platform states the user's format in.
std::wstring user_time_picture() {
  const mevhelp::port::TimeFormat format = mevhelp::port::user_time_format();
  if (format.syntax == mevhelp::port::TimeFormat::Syntax::kStrftime) {
    return mevhelp::utils::time_picture_from_strftime(format.text);
  }
  return mevhelp::utils::widen(format.text);
}

}  // namespace

int GetszTimeFormat(SYSTEMTIME* st, TX::CStringT& text) {
  namespace port = mevhelp::port;
  using mevhelp::utils::user_time_text;
  using mevhelp::utils::widen;
  try {
    const std::wstring picture = user_time_picture();
    if (port::has_time_formatter()) {
      // The platform writes the time (Windows: GetTimeFormatW), with the user's designators.
      return user_time_text(
          picture,
          [&](const mevhelp::utils::ClockTime& time) {
            return port::time_without_seconds(picture, time.hour, time.minute, time.second,
                                              mevhelp::utils::kTimeTextUnits);
          },
          st, text);
    }
    return user_time_text(picture, widen(port::am_designator()), widen(port::pm_designator()), st,
                          text);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

void SystemTimeToStr(SYSTEMTIME& st, TX::CStringT& text) {
  // Six fields of at most five digits, five separators and the terminator fit in 48.
  char buffer[48];
  const int n = std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", st.wMonth,
                              st.wDay, st.wYear, st.wHour, st.wMinute, st.wSecond);
  text.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void SystemTimeToStrHour(SYSTEMTIME& st, TX::CStringT& text) {
  TX::CStringT time_text;
  if (GetszTimeFormat(&st, time_text) <= 0) time_text.clear();
  char date[24];
  const int n = std::snprintf(date, sizeof date, "%02d/%02d/%04d ", st.wMonth, st.wDay, st.wYear);
  // The time text holds at most 99 wide characters, so the whole stays within 255.
  std::string result(date, n > 0 ? static_cast<std::size_t>(n) : 0);
  result += time_text;
  text = std::move(result);
}

void StringToSystemTime(TX::CStringT& text, SYSTEMTIME& st) {
  st = SYSTEMTIME{};
  std::string_view rest(text.c_str());  // up to the first NUL
  constexpr char kSeparators[5] = {'/', '/', ' ', ':', ':'};
  std::string_view pieces[6];
  for (int i = 0; i < 5; ++i) {
    const std::size_t cut = rest.find(kSeparators[i]);
    if (cut == std::string_view::npos) return;
    pieces[i] = rest.substr(0, cut);
    rest.remove_prefix(cut + 1);
  }
  pieces[5] = rest;
  using mevhelp::utils::decimal_field;
  st.wMonth = decimal_field(pieces[0]);
  st.wDay = decimal_field(pieces[1]);
  st.wYear = decimal_field(pieces[2]);
  st.wHour = decimal_field(pieces[3]);
  st.wMinute = decimal_field(pieces[4]);
  st.wSecond = decimal_field(pieces[5]);
}
