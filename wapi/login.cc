/*
 * Binds the texts of the login answer to members during construction. cred is registered under two
 * paths, with and without return/, so the answer may carry it in either place and callers read one
 * member.
 */
#include "mevhelp/wapi/login.h"

CXMLWapiLoginResponse::CXMLWapiLoginResponse() {
  AddTextSelecter("/zltapi/securityContext/cred/", &cred);
  AddTextSelecter("/zltapi/return/securityContext/cred/", &cred);
  AddTextSelecter("/zltapi/return/user/userID/", &userID);
  AddTextSelecter("/zltapi/return/additionalInfo/willexpire/", &willexpire);
  AddTextSelecter("/zltapi/securityContext/additionalInfo/changepasswordtoken/",
                  &changepasswordtoken);
}

CXMLWapiLoginResponse::CXMLWapiLoginResponse(const CXMLWapiLoginResponse& other) = default;
CXMLWapiLoginResponse& CXMLWapiLoginResponse::operator=(const CXMLWapiLoginResponse& other) =
    default;
CXMLWapiLoginResponse::~CXMLWapiLoginResponse() = default;
