// Reading a decimal number at the start of a text the way the C runtime's decimal conversion
// (atoi) does: the numbers of the web-API responses and the numeric fields of time texts.
//
//   decimal_value("  -42px") == -42     decimal_value("") == 0
//   decimal_value("+7") == 7            decimal_value("99999999999") == INT_MAX
//   decimal_field("70000") == 4464      (70000 kept to its low 16 bits)
#ifndef MEVHELP_UTILS_TEXT_DECIMAL_FIELD_H_
#define MEVHELP_UTILS_TEXT_DECIMAL_FIELD_H_

#include <cstdint>
#include <limits>
#include <string_view>

namespace mevhelp::utils {

// The value of the decimal integer at the start of `text`: leading white space (space, tab,
// line feed, vertical tab, form feed, carriage return) is skipped, one '+' or '-' may follow,
// then digits are read up to the first non-digit. Without digits the value is 0. Unlike
// atoi, a number out of int's range is defined: it saturates to INT_MAX or INT_MIN (as the
// Windows runtime does).
constexpr int decimal_value(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The magnitude stops growing just past the largest one an int can take, so that long
  // digit runs cannot overflow.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<int>(-value);
  return value >= kLimit ? std::numeric_limits<int>::max() : static_cast<int>(value);
}

// decimal_value kept to its low 16 bits, as a SYSTEMTIME field stores it.
constexpr std::uint16_t decimal_field(std::string_view text) {
  return static_cast<std::uint16_t>(static_cast<unsigned>(decimal_value(text)) & 0xFFFFu);
}

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_TEXT_DECIMAL_FIELD_H_
