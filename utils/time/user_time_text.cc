/*
 * Checks the picture and the time against the 100-unit limit, has a formatter write the time, and
 * stores the result as narrow text. Both overloads end in the one that takes a formatter, so
 * limits and return values are decided in one place.
 */
#include "utils/time/user_time_text.h"

#include <cstdint>
#include <optional>
#include <string>

#include "utils/text/wide_text.h"
#include "utils/time/time_picture.h"

namespace mevhelp::utils {
namespace {

// A wchar_t above 0xFFFF, possible where wchar_t is 32 bits wide, needs a surrogate pair and
// counts as two: U+1F600 adds 2, 'A' adds 1.
std::size_t utf16_units(std::wstring_view text) {
  std::size_t units = 0;
  for (wchar_t c : text) units += static_cast<std::uint32_t>(c) >> 16 != 0 ? 2 : 1;
  return units;
}

}  // namespace

int user_time_text(std::wstring_view picture, const TimeFormatter& format, const SYSTEMTIME* st,
                   TX::CStringT& text) {
  const std::size_t picture_units = utf16_units(picture);
  if (picture.empty() || picture_units >= kTimeTextUnits) return 0;
  if (st == nullptr) return static_cast<int>(picture_units + 1);

  // Times that the platform's formatter refuses are refused here too.
  if (st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
    text.clear();
    return 0;
  }
  const std::optional<std::wstring> formatted = format({st->wHour, st->wMinute, st->wSecond});
  if (!formatted || utf16_units(*formatted) >= kTimeTextUnits) {
    text.clear();
    return 0;
  }
  text = narrow(*formatted);
  // Counted from the wide text, since the UTF-8 text can have another length; "9:05 AM" gives 8.
  return static_cast<int>(utf16_units(*formatted) + 1);
}

int user_time_text(std::wstring_view picture, std::wstring_view am, std::wstring_view pm,
                   const SYSTEMTIME* st, TX::CStringT& text) {
  return user_time_text(
      picture,
      [&](const ClockTime& time) -> std::optional<std::wstring> {
        return format_time_picture(picture, time, am, pm, /*without_seconds=*/true);
      },
      st, text);
}

}  // namespace mevhelp::utils
