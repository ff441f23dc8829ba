#include "utils/text/utf16.h"

#include "utils/text/wide_text.h"

namespace mevhelp::utils {
namespace {

// The platform's wide text from UTF-16 units: a copy where wide text is UTF-16, decoded
// surrogate pairs where it is UTF-32.
std::wstring wide_from_utf16(const std::u16string& units) {
  std::wstring wide;
  wide.reserve(units.size());
  if constexpr (sizeof(wchar_t) == 2) {
    for (char16_t u : units) wide += static_cast<wchar_t>(u);
    return wide;
  }
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      wide += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      wide += static_cast<wchar_t>(0xFFFD);
    } else {
      wide += static_cast<wchar_t>(u);
    }
  }
  return wide;
}

}  // namespace

std::string utf8_from_utf16(const std::u16string& units) { return narrow(wide_from_utf16(units)); }

}  // namespace mevhelp::utils
