#include "mevhelp/displaytime.h"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "port/port.h"
#include "tx/str_convert.h"
#include "utils/decimal_field.h"
#include "utils/time_picture.h"

namespace {

// The platform's picture and formatted time each live in a buffer of this many wide
// characters, terminator included.
constexpr std::size_t kTimeBufferUnits = 100;

// Length of `text` in UTF-16 units, the unit that the platform's buffers are counted in.
std::size_t utf16_units(std::wstring_view text) {
  std::size_t units = 0;
  for (wchar_t c : text) units += static_cast<unsigned long>(c) > 0xFFFFu ? 2 : 1;
  return units;
}

std::string narrow(std::wstring_view wide) {
  std::string utf8(wide.size() * 4, '\0');
  utf8.resize(tx_str_convert(65001, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                             static_cast<int>(wide.size())));
  return utf8;
}

}  // namespace

int GetszTimeFormat(SYSTEMTIME* st, TX::CStringT& text) {
  try {
    const std::wstring picture = mevhelp::port::user_time_picture();
    const std::size_t picture_units = utf16_units(picture);
    if (picture.empty() || picture_units >= kTimeBufferUnits) return 0;
    if (st == nullptr) return static_cast<int>(picture_units + 1);

    // Times the platform would refuse to format are refused here too.
    if (st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
      text.clear();
      return 0;
    }
    const std::wstring formatted = mevhelp::utils::format_time_picture(
        picture, {st->wHour, st->wMinute, st->wSecond}, mevhelp::port::am_designator(),
        mevhelp::port::pm_designator(), /*without_seconds=*/true);
    const std::size_t formatted_units = utf16_units(formatted);
    if (formatted_units >= kTimeBufferUnits) {
      text.clear();
      return 0;
    }
    text = narrow(formatted);
    return static_cast<int>(formatted_units + 1);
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
