// The field table of the grant-session response (field_table.h).
#ifndef MEVHELP_WAPI_GRANT_SESSION_FIELDS_H_
#define MEVHELP_WAPI_GRANT_SESSION_FIELDS_H_

#include "mevhelp/wapi/grant_session.h"
#include "wapi/field_table.h"
#include "wapi/message_fields.h"

namespace mevhelp::wapi {

// Lists the grant-session members for code that walks whole objects. A walk over the Layout visits
// the status block of CXMLWapiMessage first and then the seven texts in this table. password and
// sessionTicket are ordinary entries, so whatever prints all fields prints them too.
template <>
struct Fields<CGrantSessionResp> {
  using T = CGrantSessionResp;
  static constexpr auto kTable =
      field_table("CGrantSessionResp", MEVHELP_FIELD(T, site), MEVHELP_FIELD(T, username),
                  MEVHELP_FIELD(T, sessionTicket), MEVHELP_FIELD(T, password),
                  MEVHELP_FIELD(T, centerIntegration), MEVHELP_FIELD(T, createtime),
                  MEVHELP_FIELD(T, timetolive));
};

template <>
struct Layout<CGrantSessionResp> {
  using Parts = PartList<CXMLWapiMessage, CGrantSessionResp>;
};

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_GRANT_SESSION_FIELDS_H_
