// A response object of any class, built the way the suite builds one when the constructor's
// argument does not matter: string responses read "/zltapi/return/url/", responses that take
// a prefix read under "/zltapi/return/".
#ifndef TESTS_WAPI_SAMPLE_RESPONSES_H_
#define TESTS_WAPI_SAMPLE_RESPONSES_H_

#include <gtest/gtest.h>
#include <tx/cstring.h>

#include <type_traits>
#include <vector>

#include "mevhelp/wapi/additional_config.h"
#include "mevhelp/wapi/grant_session.h"
#include "mevhelp/wapi/initial_config.h"
#include "mevhelp/wapi/login.h"
#include "mevhelp/wapi/message.h"
#include "mevhelp/wapi/string_responses.h"
#include "mevhelp/wapi/user_profile.h"
#include "mevhelp/wapi/zlt_accounts.h"

namespace wapi_test {

template <class Response>
Response make_response() {
  if constexpr (std::is_same_v<Response, return_str_resp>) {
    return Response(TX::CStringT("/zltapi/return/url/"));
  } else if constexpr (std::is_same_v<Response, simple_strings_resp>) {
    return Response(std::vector<TX::CStringT>{"/zltapi/return/url/"});
  } else if constexpr (std::is_constructible_v<Response, const TX::CStringT&>) {
    return Response(TX::CStringT("/zltapi/return/"));
  } else {
    return Response();
  }
}

// Every response class.
using AllResponses = testing::Types<CXMLWapiMessage, CXMLWapiLoginResponse, CGrantSessionResp,
                                    return_str_resp, simple_strings_resp, CInitialConfigResp,
                                    get_upgrade_info_resp, CAdditionalConfigResp, CUserProfileResp,
                                    CUserMinProfileResp, CGetZltAccountsResp>;

}  // namespace wapi_test

#endif  // TESTS_WAPI_SAMPLE_RESPONSES_H_
