// The JSON documents of the response classes, one writer per class (layout: json_fields.h).
// Each family lives in its own file: json_status.cc (status, login, grant-session and string
// responses), json_config.cc, json_profile.cc and json_sites.cc.
#ifndef MEVHELP_TOOLS_MEVHELP_JSON_WRITERS_H_
#define MEVHELP_TOOLS_MEVHELP_JSON_WRITERS_H_

#include "mevhelp/wapi/additional_config.h"
#include "mevhelp/wapi/grant_session.h"
#include "mevhelp/wapi/initial_config.h"
#include "mevhelp/wapi/login.h"
#include "mevhelp/wapi/string_responses.h"
#include "mevhelp/wapi/user_profile.h"
#include "mevhelp/wapi/zlt_accounts.h"
#include "tools/mevhelp/json_fields.h"

namespace mevhelp_tool {

Json to_document(const CXMLWapiLoginResponse& response);
Json to_document(const CGrantSessionResp& response);
Json to_document(const return_str_resp& response);
Json to_document(const simple_strings_resp& response);

Json to_document(const CInitialConfigResp& response);
Json to_document(const get_upgrade_info_resp& response);
Json to_document(const CAdditionalConfigResp& response);

Json to_document(const CUserProfileResp& response);
Json to_document(const CUserMinProfileResp& response);

Json to_document(const CGetZltAccountsResp& response);

}  // namespace mevhelp_tool

#endif  // MEVHELP_TOOLS_MEVHELP_JSON_WRITERS_H_
