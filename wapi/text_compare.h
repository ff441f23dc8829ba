// Case-insensitive comparison of texts, as every response flag is derived.
#ifndef MEVHELP_WAPI_TEXT_COMPARE_H_
#define MEVHELP_WAPI_TEXT_COMPARE_H_

#include <string_view>

namespace mevhelp::wapi {

// True when `a` and `b` match ignoring the case of ASCII letters; an empty text equals only
// an empty text.
inline bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_TEXT_COMPARE_H_
