// CGrantSessionResp: the answer that grants a session on a conferencing site.
//
// Reads, under "/zltapi/return/", site, username, sessionTicket, password, createtime and
// timetolive, and "/zltapi/response/additionalInfo/centerIntegration/", besides the status
// block (CXMLWapiMessage). Texts are kept exactly as the server sent them.
//
//   CGrantSessionResp grant;
//   if (grant.Parse(body) && grant.IsSuccess()) open(grant.site, grant.sessionTicket);
#ifndef MEVHELP_WAPI_GRANT_SESSION_H_
#define MEVHELP_WAPI_GRANT_SESSION_H_

#include <tx/cstring.h>

#include "mevhelp/export.h"
#include "mevhelp/wapi/message.h"

class MEVHELP_API CGrantSessionResp : public CXMLWapiMessage {
 public:
  CGrantSessionResp();
  CGrantSessionResp(const CGrantSessionResp& other);
  CGrantSessionResp& operator=(const CGrantSessionResp& other);
  ~CGrantSessionResp() override;

  TX::CStringT site;
  TX::CStringT username;
  TX::CStringT sessionTicket;
  TX::CStringT password;
  TX::CStringT centerIntegration;
  TX::CStringT createtime;
  TX::CStringT timetolive;
};

#endif  // MEVHELP_WAPI_GRANT_SESSION_H_
