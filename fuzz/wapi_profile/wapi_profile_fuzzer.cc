// Feeds one document to each profile and site response, then copies each response, so that
// every event path and the copy of whatever it gathered run on arbitrary input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mevhelp/wapi/user_profile.h"
#include "mevhelp/wapi/zlt_accounts.h"

namespace {

// Keeps the optimiser from dropping the reads.
volatile std::size_t sink;

void touch(const USER_PROFILE& p) {
  std::size_t n = p.jid.size() + p.userID.size() + p.companyAddress.city.size();
  for (const UserPhone& phone : p.phones) n += phone.number.size() + std::size_t(phone.type);
  for (const UserEmail& email : p.emails) n += email.email.size() + std::size_t(email.type);
  sink = n + (p.viewable ? 1 : 0);
}

template <typename Response>
void check_profiles(const Response& resp) {
  Response copy(resp);
  for (const USER_PROFILE& p : copy.profiles) touch(p);
  Response assigned(TX::CStringT("/"));
  assigned = copy;
  sink = assigned.profiles.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view doc(reinterpret_cast<const char*>(data), size);
  const TX::CStringT prefix("/zltapi/return/");

  CUserProfileResp full(prefix);
  full.Parse(doc);
  check_profiles(full);

  CUserMinProfileResp compact(prefix);
  compact.Parse(doc);
  check_profiles(compact);

  CGetZltAccountsResp sites;
  sites.Parse(doc);
  CGetZltAccountsResp copy(sites);
  std::size_t n = copy.websiteURL.size();
  for (const ZltSite& s : copy.sites) n += s.url.size() + s.description.size() + s.kind;
  for (const ZltSite& s : copy.userSites) n += s.url.size();
  sink = n;
  return 0;
}
