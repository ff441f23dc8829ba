// CGetZltAccountsResp: conferencing sites.
#include "mevhelp/wapi/zlt_accounts.h"

#include <utility>

#include "utils/text/ascii_case.h"

namespace {

using mevhelp::utils::equals_ignoring_case;

constexpr unsigned int kOrgSiteList = 1500;
constexpr unsigned int kIntegrationList = 1501;
constexpr unsigned int kSiteConfigList = 1502;
constexpr unsigned int kUserExtList = 1503;

constexpr const char* kOrgSite = "/zltapi/return/step/org/ext/ZLT/zltcenter/sites/site/";
constexpr const char* kIntegration = "/zltapi/return/step/userIntgServ/";
constexpr const char* kSiteConfig = "/zltapi/return/step/user/ext/ZLT/zltcenter/siteconfigs/site/";
constexpr const char* kUserExt = "/zltapi/return/step/user/ext/ZLT/";

TX::CStringT join(const char* base, const char* rest) {
  TX::CStringT path(base);
  path += rest;
  return path;
}

void end_org_site(CGetZltAccountsResp& r) {
  const bool shown = !equals_ignoring_case(r.visibleToClient, "FALSE") &&
                     !equals_ignoring_case(r.linkStatus, "FALSE");
  bool keep = true;
  std::int32_t kind = ZLT_SITE_USER;
  if (r.status.empty()) {
    kind = shown ? ZLT_SITE_PLAIN_SHOWN : ZLT_SITE_PLAIN_HIDDEN;
  } else if (equals_ignoring_case(r.status, "mapped") || equals_ignoring_case(r.status, "active")) {
    kind = shown ? ZLT_SITE_ACTIVE_SHOWN : ZLT_SITE_ACTIVE_HIDDEN;
  } else {
    keep = false;
  }
  if (keep) {
    ZLT_SITE site;
    site.url = std::move(r.siteURL);
    site.description = std::move(r.description);
    site.kind = kind;
    r.sites.push_back(std::move(site));
  }
  r.siteURL.clear();
  r.visibleToClient.clear();
  r.linkStatus.clear();
  r.status.clear();
  r.description.clear();
}

void add_user_site(CGetZltAccountsResp& r, const TX::CStringT& url) {
  ZLT_SITE site;
  site.url = url;
  r.userSites.push_back(std::move(site));
}

}  // namespace

CGetZltAccountsResp::CGetZltAccountsResp() {
  AddNodeListEventListener(kOrgSiteList, kOrgSite);
  AddTextSelecter(join(kOrgSite, "siteURL/"), &siteURL);
  AddTextSelecter(join(kOrgSite, "status/"), &status);
  AddTextSelecter(join(kOrgSite, "visibleToClient_B/"), &visibleToClient);
  AddTextSelecter(join(kOrgSite, "linkStatus/"), &linkStatus);
  AddTextSelecter(join(kOrgSite, "description/"), &description);

  AddNodeListEventListener(kIntegrationList, kIntegration);
  AddTextSelecter(join(kIntegration, "url/"), &siteURL);

  AddNodeListEventListener(kSiteConfigList, kSiteConfig);
  AddTextSelecter(join(kSiteConfig, "url/"), &siteURL);

  // The user's websiteURL has a target of its own: the site configurations nested in the same
  // ext element share siteURL and empty it as each closes, which would lose a websiteURL that
  // precedes them or lend it to a site without a url.
  AddNodeListEventListener(kUserExtList, kUserExt);
  AddTextSelecter(join(kUserExt, "websiteURL/"), &websiteURL);

  AddTextSelecter("/zltapi/return/step/org/ext/ZLT/zltcenter/defaultUISiteURL/", &defaultUISiteURL);
  AddTextSelecter("/zltapi/return/step/user/ext/ZLT/zltcenter/defaultSiteURL/", &defaultSiteURL);
}

CGetZltAccountsResp::CGetZltAccountsResp(const CGetZltAccountsResp& other) = default;
CGetZltAccountsResp& CGetZltAccountsResp::operator=(const CGetZltAccountsResp& other) = default;
CGetZltAccountsResp::~CGetZltAccountsResp() = default;

void CGetZltAccountsResp::OnStartNodeListEvent(unsigned int id) {
  CXMLWapiMessage::OnStartNodeListEvent(id);
  // Each user ext element says its own websiteURL; one without it leaves websiteURL empty.
  if (id == kUserExtList) websiteURL.clear();
}

void CGetZltAccountsResp::OnEndNodeListEvent(unsigned int id) {
  CXMLWapiMessage::OnEndNodeListEvent(id);
  switch (id) {
    case kOrgSiteList:
      end_org_site(*this);
      break;
    case kIntegrationList:
    case kSiteConfigList:
      add_user_site(*this, siteURL);
      siteURL.clear();
      break;
    case kUserExtList:
      add_user_site(*this, websiteURL);
      break;
    default:
      break;
  }
}
