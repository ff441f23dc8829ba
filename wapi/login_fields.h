// The field table of the login response (field_table.h).
#ifndef MEVHELP_WAPI_LOGIN_FIELDS_H_
#define MEVHELP_WAPI_LOGIN_FIELDS_H_

#include "mevhelp/wapi/login.h"
#include "wapi/field_table.h"
#include "wapi/message_fields.h"

namespace mevhelp::wapi {

// Lists the four login texts for code that walks whole objects; the Layout puts the
// CXMLWapiMessage status block before them. The order differs from that of the selectors:
// changepasswordtoken comes before willexpire here.
template <>
struct Fields<CXMLWapiLoginResponse> {
  using T = CXMLWapiLoginResponse;
  static constexpr auto kTable =
      field_table("CXMLWapiLoginResponse", MEVHELP_FIELD(T, cred), MEVHELP_FIELD(T, userID),
                  MEVHELP_FIELD(T, changepasswordtoken), MEVHELP_FIELD(T, willexpire));
};

template <>
struct Layout<CXMLWapiLoginResponse> {
  using Parts = PartList<CXMLWapiMessage, CXMLWapiLoginResponse>;
};

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_LOGIN_FIELDS_H_
