/*
 * Binds the texts of a grant-session answer to the members of the response object during
 * construction. Six selectors read below /zltapi/return/; centerIntegration comes from the
 * additionalInfo block under /zltapi/response/, which is why its path is written out in full.
 */
#include "mevhelp/wapi/grant_session.h"

namespace {
// The path of an element directly under the answer's return block.
TX::CStringT at_return(const char* leaf) { return TX::CStringT("/zltapi/return/") + leaf; }
}  // namespace

CGrantSessionResp::CGrantSessionResp() {
  AddTextSelecter(at_return("site/"), &site);
  AddTextSelecter(at_return("username/"), &username);
  AddTextSelecter(at_return("sessionTicket/"), &sessionTicket);
  AddTextSelecter(at_return("password/"), &password);
  AddTextSelecter("/zltapi/response/additionalInfo/centerIntegration/", &centerIntegration);
  AddTextSelecter(at_return("createtime/"), &createtime);
  AddTextSelecter(at_return("timetolive/"), &timetolive);
}

CGrantSessionResp::CGrantSessionResp(const CGrantSessionResp& other) = default;
CGrantSessionResp& CGrantSessionResp::operator=(const CGrantSessionResp& other) = default;
CGrantSessionResp::~CGrantSessionResp() = default;
