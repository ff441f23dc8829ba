// Reading the decimal numbers of the web-API responses.
//
//   decimal_value("  -42px") == -42     decimal_value("") == 0
//   decimal_value("+7") == 7            decimal_value("99999999999") == INT_MAX
#ifndef MEVHELP_WAPI_DECIMAL_H_
#define MEVHELP_WAPI_DECIMAL_H_

#include <string_view>

namespace mevhelp::wapi {

// The value of the decimal integer at the start of `text`: leading white space (space, tab,
// line feed, vertical tab, form feed, carriage return) is skipped, one '+' or '-' may follow,
// then digits are read up to the first non-digit. Without digits the value is 0. A value
// beyond the int range saturates to INT_MAX or INT_MIN.
int decimal_value(std::string_view text);

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_DECIMAL_H_
