// JSON writer of the conferencing sites response.
#include <utility>

#include "tools/mevhelp/json_writers.h"

namespace mevhelp_tool {
namespace {

// Both site lists go through this one converter, so a field added to ZLT_SITE shows up in neither
// until it gets a line here.
Json site(const ZLT_SITE& r) {
  Json j = Json::object();
  MEVHELP_PUT(j, r, url);
  MEVHELP_PUT(j, r, description);
  MEVHELP_PUT(j, r, kind);
  return j;
}

}  // namespace

// The base-class part comes from start_document; only fields the class itself declares go into
// `own`, which is moved in last, once complete.
Json to_document(const CGetZltAccountsResp& r) {
  Json doc = start_document("CGetZltAccountsResp", r);
  Json own = Json::object();
  own["sites"] = to_list(r.sites, site);
  own["userSites"] = to_list(r.userSites, site);
  MEVHELP_PUT(own, r, defaultUISiteURL);
  MEVHELP_PUT(own, r, defaultSiteURL);
  MEVHELP_PUT(own, r, websiteURL);
  MEVHELP_PUT(own, r, siteURL);
  MEVHELP_PUT(own, r, visibleToClient);
  MEVHELP_PUT(own, r, status);
  MEVHELP_PUT(own, r, description);
  MEVHELP_PUT(own, r, linkStatus);
  doc["CGetZltAccountsResp"] = std::move(own);
  return doc;
}

}  // namespace mevhelp_tool
