// CGetZltAccountsResp: the conferencing sites the organisation offers and the site URLs
// configured for the user.
//
// Organisation sites ("/zltapi/return/step/org/ext/ZLT/zltcenter/sites/site/") go to `sites`
// with a kind derived from their status, visibleToClient_B and linkStatus; a site whose status
// is neither empty, "mapped" nor "active" is dropped. User site URLs (userIntgServ/url, the
// user's zltcenter/siteconfigs/site/url and the user's ext/ZLT/websiteURL) go to `userSites`
// with kind 0, in document order, even when the URL is empty.
//
//   CGetZltAccountsResp resp;
//   if (resp.Parse(body) && resp.IsSuccess()) {
//     for (const ZltSite& site : resp.sites)
//       if (site.kind == ZLT_SITE_ACTIVE_SHOWN) offer(site.url, site.description);
//   }
//
// Text tests ignore ASCII letter case. A copy carries the values it holds; it does not parse.
#ifndef MEVHELP_WAPI_ZLT_ACCOUNTS_H_
#define MEVHELP_WAPI_ZLT_ACCOUNTS_H_

#include <tx/cstring.h>

#include <cstdint>
#include <vector>

#include "mevhelp/export.h"
#include "mevhelp/wapi/message.h"

// Kinds of site. "Shown" means visible to the client and linked: visibleToClient_B and
// linkStatus are each absent or anything but "false".
enum ZltSiteKind : std::int32_t {
  ZLT_SITE_USER = 0,           // a user site URL; no status applies
  ZLT_SITE_ACTIVE_HIDDEN = 1,  // status "mapped" or "active", hidden or not linked
  ZLT_SITE_ACTIVE_SHOWN = 2,   // status "mapped" or "active", visible and linked
  ZLT_SITE_PLAIN_HIDDEN = 3,   // no status, hidden or not linked
  ZLT_SITE_PLAIN_SHOWN = 4,    // no status, visible and linked
};

// One conferencing site.
struct ZltSite {
  TX::CStringT url;
  TX::CStringT description;  // empty for user sites
  std::int32_t kind = ZLT_SITE_USER;
};

class MEVHELP_API CGetZltAccountsResp : public CXMLWapiMessage {
 public:
  CGetZltAccountsResp();
  CGetZltAccountsResp(const CGetZltAccountsResp& other);
  CGetZltAccountsResp& operator=(const CGetZltAccountsResp& other);
  ~CGetZltAccountsResp() override;

  void OnStartNodeListEvent(unsigned int id) override;
  void OnEndNodeListEvent(unsigned int id) override;

  std::vector<ZltSite> sites;      // organisation sites, document order
  std::vector<ZltSite> userSites;  // user site URLs, document order

  TX::CStringT defaultUISiteURL;  // org/ext/ZLT/zltcenter/defaultUISiteURL
  TX::CStringT defaultSiteURL;    // user/ext/ZLT/zltcenter/defaultSiteURL
  TX::CStringT websiteURL;        // user/ext/ZLT/websiteURL of the last user ext element

  // Working texts of the site being read.
  TX::CStringT siteURL;
  TX::CStringT visibleToClient;
  TX::CStringT status;
  TX::CStringT description;
  TX::CStringT linkStatus;
};

#endif  // MEVHELP_WAPI_ZLT_ACCOUNTS_H_
