// Comparing texts while ignoring the case of ASCII letters, as the web-API flags and the HTTP
// method names are compared.
//
//   equals_ignoring_case("TRUE", "true") == true    equals_ignoring_case("", "") == true
//   equals_ignoring_case("true ", "true") == false
//   equals_ignoring_case("\xC3\x89", "\xC3\xA9") == false   (only ASCII letters fold)
#ifndef MEVHELP_UTILS_TEXT_ASCII_CASE_H_
#define MEVHELP_UTILS_TEXT_ASCII_CASE_H_

#include <cstddef>
#include <string_view>

namespace mevhelp::utils {

// `c` with an ASCII capital letter turned into its small letter; every other byte as it is.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `a` and `b` have the same length and match byte by byte once ASCII letters are
// taken in one case; any other byte must match exactly. An empty text equals only an empty
// text.
constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_TEXT_ASCII_CASE_H_
