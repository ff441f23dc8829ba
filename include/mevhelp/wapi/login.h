// CXMLWapiLoginResponse: the answer to a login request.
//
// Besides the status block (CXMLWapiMessage) it reads the credential, the user id, the
// change-password token and the expiry warning. The credential may come under
// "/zltapi/securityContext/cred/" or "/zltapi/return/securityContext/cred/"; the one read
// last wins. Texts are kept exactly as the server sent them.
//
//   CXMLWapiLoginResponse login;
//   if (login.Parse(body) && login.IsSuccess()) use(login.cred, login.userID);
#ifndef MEVHELP_WAPI_LOGIN_H_
#define MEVHELP_WAPI_LOGIN_H_

#include "mevhelp/export.h"
#include "mevhelp/wapi/message.h"
#include <tx/cstring.h>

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
