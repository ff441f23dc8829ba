// CGetZltAccountsResp: conferencing sites.
#include "mevhelp/wapi/zlt_accounts.h"

#include <utility>

#include "utils/text/ascii_case.h"
#include "wapi/selector_table.h"

namespace {

using mevhelp::utils::equals_ignoring_case;

constexpr unsigned int kOrgSiteList = 1500;
constexpr unsigned int kIntegrationList = 1501;
constexpr unsigned int kSiteConfigList = 1502;
constexpr unsigned int kUserExtList = 1503;

using R = CGetZltAccountsResp;

constexpr const char* kStep = "/zltapi/return/step/";

#define MEV_ORG_SITE "org/ext/ZLT/zltcenter/sites/site/"
#define MEV_SITE_CONFIG "user/ext/ZLT/zltcenter/siteconfigs/site/"

// The node lists and text selectors under kStep, in registration order.
//
// The user's websiteURL has a target of its own: the site configurations nested in the same
// ext element share siteURL and empty it as each closes, which would lose a websiteURL that
// precedes them or lend it to a site without a url.
const mevhelp::wapi::Selector<R> kSelectors[] = {
    {MEV_ORG_SITE, nullptr, kOrgSiteList},
    {MEV_ORG_SITE "siteURL/", &R::siteURL},
    {MEV_ORG_SITE "status/", &R::status},
    {MEV_ORG_SITE "visibleToClient_B/", &R::visibleToClient},
    {MEV_ORG_SITE "linkStatus/", &R::linkStatus},
    {MEV_ORG_SITE "description/", &R::description},
    {"userIntgServ/", nullptr, kIntegrationList},
    {"userIntgServ/url/", &R::siteURL},
    {MEV_SITE_CONFIG, nullptr, kSiteConfigList},
    {MEV_SITE_CONFIG "url/", &R::siteURL},
    {"user/ext/ZLT/", nullptr, kUserExtList},
    {"user/ext/ZLT/websiteURL/", &R::websiteURL},
    {"org/ext/ZLT/zltcenter/defaultUISiteURL/", &R::defaultUISiteURL},
    {"user/ext/ZLT/zltcenter/defaultSiteURL/", &R::defaultSiteURL},
};

#undef MEV_ORG_SITE
#undef MEV_SITE_CONFIG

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
    ZltSite site;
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
  ZltSite site;
  site.url = url;
  r.userSites.push_back(std::move(site));
}

}  // namespace

CGetZltAccountsResp::CGetZltAccountsResp() {
  mevhelp::wapi::register_selectors(*this, kStep, kSelectors);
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
