// The flag tests of the configuration responses.
//
// Texts compare ignoring the case of ASCII letters only; an empty text equals only an empty
// word.
//
//   true_test("TRUE") == 1         true_test("") == 0        true_test("yes") == 0
//   not_false_test("False") == 0   not_false_test("") == 1   not_false_test("no") == 1
#ifndef MEVHELP_WAPI_CONFIG_FLAGS_H_
#define MEVHELP_WAPI_CONFIG_FLAGS_H_

#include <string_view>

#include "utils/text/ascii_case.h"

namespace mevhelp::wapi {

// 1 when `text` is "true" in any letter case, else 0 (so 0 for an absent element).
inline int true_test(std::string_view text) {
  return utils::equals_ignoring_case(text, "true") ? 1 : 0;
}

// 0 when `text` is "false" in any letter case, else 1 (so 1 for an absent element).
inline int not_false_test(std::string_view text) {
  return utils::equals_ignoring_case(text, "false") ? 0 : 1;
}

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_CONFIG_FLAGS_H_
