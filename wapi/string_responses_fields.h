// The field tables of the responses that read texts at paths chosen by the caller
// (field_table.h).
#ifndef MEVHELP_WAPI_STRING_RESPONSES_FIELDS_H_
#define MEVHELP_WAPI_STRING_RESPONSES_FIELDS_H_

#include "mevhelp/wapi/string_responses.h"
#include "wapi/field_table.h"
#include "wapi/message_fields.h"

namespace mevhelp::wapi {

template <>
struct Fields<return_str_resp> {
  static constexpr auto kTable =
      field_table("return_str_resp", MEVHELP_FIELD(return_str_resp, value));
};

template <>
struct Layout<return_str_resp> {
  using Parts = PartList<CXMLWapiMessage, return_str_resp>;
};

template <>
struct Fields<simple_strings_resp> {
  static constexpr auto kTable =
      field_table("simple_strings_resp", MEVHELP_FIELD(simple_strings_resp, values));
};

template <>
struct Layout<simple_strings_resp> {
  using Parts = PartList<CXMLWapiMessage, simple_strings_resp>;
};

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_STRING_RESPONSES_FIELDS_H_
