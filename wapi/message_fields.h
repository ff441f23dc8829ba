// The field table of the status block that every response carries (field_table.h).
#ifndef MEVHELP_WAPI_MESSAGE_FIELDS_H_
#define MEVHELP_WAPI_MESSAGE_FIELDS_H_

#include "mevhelp/wapi/message.h"
#include "wapi/field_table.h"

namespace mevhelp::wapi {

template <>
struct Fields<CXMLWapiMessage> {
  using T = CXMLWapiMessage;
  static constexpr auto kTable =
      field_table("CXMLWapiMessage", MEVHELP_FIELD(T, result), MEVHELP_FIELD(T, exceptionID),
                  MEVHELP_FIELD(T, reason), MEVHELP_FIELD(T, cascadingExceptionID),
                  MEVHELP_FIELD(T, siteException), MEVHELP_FIELD(T, message));
};

template <>
struct Layout<CXMLWapiMessage> {
  using Parts = PartList<CXMLWapiMessage>;
};

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_MESSAGE_FIELDS_H_
