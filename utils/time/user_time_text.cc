#include "utils/time/user_time_text.h"

#include <string>

#include "utils/text/wide_text.h"
#include "utils/time/time_picture.h"

namespace mevhelp::utils {
namespace {

std::size_t utf16_units(std::wstring_view text) {
  std::size_t units = 0;
  for (wchar_t c : text) units += static_cast<unsigned long>(c) > 0xFFFFu ? 2 : 1;
  return units;
}

}  // namespace

int user_time_text(std::wstring_view picture, std::wstring_view am, std::wstring_view pm,
                   const SYSTEMTIME* st, TX::CStringT& text) {
  const std::size_t picture_units = utf16_units(picture);
  if (picture.empty() || picture_units >= kTimeTextUnits) return 0;
  if (st == nullptr) return static_cast<int>(picture_units + 1);

  // Times that the platform's formatter refuses are refused here too.
  if (st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
    text.clear();
    return 0;
  }
  const std::wstring formatted =
      format_time_picture(picture, {st->wHour, st->wMinute, st->wSecond}, am, pm,
                          /*without_seconds=*/true);
  const std::size_t formatted_units = utf16_units(formatted);
  if (formatted_units >= kTimeTextUnits) {
    text.clear();
    return 0;
  }
  text = narrow(formatted);
  return static_cast<int>(formatted_units + 1);
}

}  // namespace mevhelp::utils
