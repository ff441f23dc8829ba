// CXMLWapiLoginResponse: the answer to a login request.
//
// Besides the status block (CXMLWapiMessage) it reads:
//   cred                 "/zltapi/securityContext/cred/" or
//                        "/zltapi/return/securityContext/cred/" (the one read last wins)
//   userID               "/zltapi/return/user/userID/"
//   changepasswordtoken  "/zltapi/securityContext/additionalInfo/changepasswordtoken/"
//   willexpire           "/zltapi/return/additionalInfo/willexpire/"
// Texts are kept exactly as the server sent them; an absent element leaves its field empty.
//
//   CXMLWapiLoginResponse login;
//   if (login.Parse(body) && login.IsSuccess()) use(login.cred, login.userID);
#ifndef MEVHELP_WAPI_LOGIN_H_
#define MEVHELP_WAPI_LOGIN_H_

#include <tx/cstring.h>

#include "mevhelp/export.h"
#include "mevhelp/wapi/message.h"

class MEVHELP_API CXMLWapiLoginResponse : public CXMLWapiMessage {
 public:
  CXMLWapiLoginResponse();
  CXMLWapiLoginResponse(const CXMLWapiLoginResponse& other);
  CXMLWapiLoginResponse& operator=(const CXMLWapiLoginResponse& other);
  ~CXMLWapiLoginResponse() override;

  TX::CStringT cred;
  TX::CStringT userID;
  TX::CStringT changepasswordtoken;
  TX::CStringT willexpire;
};

#endif  // MEVHELP_WAPI_LOGIN_H_
