// The field tables of the conferencing sites response and of its site record
// (field_table.h).
#ifndef MEVHELP_WAPI_ZLT_ACCOUNTS_FIELDS_H_
#define MEVHELP_WAPI_ZLT_ACCOUNTS_FIELDS_H_

#include "mevhelp/wapi/zlt_accounts.h"
#include "wapi/field_table.h"
#include "wapi/message_fields.h"

namespace mevhelp::wapi {

// Pairs the names of the conferencing site record and of its response with their data members, and
// lists the response's parts as the common message followed by its own members.
template <>
struct Fields<ZltSite> {
  using T = ZltSite;
  static constexpr auto kTable = field_table("ZltSite", MEVHELP_FIELD(T, url),
                                             MEVHELP_FIELD(T, description), MEVHELP_FIELD(T, kind));
};

template <>
struct Fields<CGetZltAccountsResp> {
  using T = CGetZltAccountsResp;
  // The table mixes results with working texts. Parsing empties siteURL, visibleToClient, status,
  // description and linkStatus as each organization site ends, and their values live on only in
  // the records of sites.
  static constexpr auto kTable = field_table(
      "CGetZltAccountsResp", MEVHELP_FIELD(T, sites), MEVHELP_FIELD(T, userSites),
      MEVHELP_FIELD(T, defaultUISiteURL), MEVHELP_FIELD(T, defaultSiteURL),
      MEVHELP_FIELD(T, websiteURL), MEVHELP_FIELD(T, siteURL), MEVHELP_FIELD(T, visibleToClient),
      MEVHELP_FIELD(T, status), MEVHELP_FIELD(T, description), MEVHELP_FIELD(T, linkStatus));
};

template <>
struct Layout<CGetZltAccountsResp> {
  using Parts = PartList<CXMLWapiMessage, CGetZltAccountsResp>;
};

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_ZLT_ACCOUNTS_FIELDS_H_
