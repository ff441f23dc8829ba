/*
 * Converts between UTF-8 and wide text by filling an oversized buffer and shrinking it to the
 * converter's count; empty input returns early.
 */
#include "utils/text/wide_text.h"

#include <tx/str_convert.h>

namespace mevhelp::utils {

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(tx_str_convert(65001, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                             static_cast<int>(utf8.size())));
  return wide;
}

std::string narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  // Four bytes are the longest UTF-8 form of one code point.
  std::string utf8(wide.size() * 4, '\0');
  utf8.resize(tx_str_convert(65001, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                             static_cast<int>(wide.size())));
  return utf8;
}

}  // namespace mevhelp::utils
