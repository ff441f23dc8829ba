// ASCII case-insensitive equality, for URL schemes and header names.
#ifndef MEVHTTP_SRC_ASCII_H_
#define MEVHTTP_SRC_ASCII_H_

#include <string_view>

namespace mevhttp::detail {

inline bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_ASCII_H_
