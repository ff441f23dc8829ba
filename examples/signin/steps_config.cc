// The configuration step: both configurations, the user profiles and the conferencing sites,
// requested together and parsed as they arrive.
#include "exchange.h"
#include "mevhelp/wapi/additional_config.h"
#include "mevhelp/wapi/initial_config.h"
#include "mevhelp/wapi/user_profile.h"
#include "mevhelp/wapi/zlt_accounts.h"
#include "walkthrough.h"

namespace signin {
namespace {

constexpr const char* kPrefix = "/zltapi/return/";

// Takes any non-zero value as yes, so a masked bit can be passed directly: flags of 6 masked with
// 4 give 4, hence "yes".
std::string yes_no(int flag) { return flag != 0 ? "yes" : "no"; }

// An exchange that parses its answer with Response and hands it to `describe`.
template <class Response, class Describe>
std::shared_ptr<Exchange> exchange_for(Response* response, Describe describe) {
  // The parse callback holds a plain pointer to the response, which must therefore still exist
  // when the answer arrives. The exchange reaches the callback as a parameter; capturing the
  // shared pointer in its own member would form a cycle and never free it.
  auto x = std::make_shared<Exchange>();
  x->parse = [response, describe](Exchange& x, const std::string& body) {
    // The checks run in this order so that describe sees only an answer that parsed and that
    // reports success. Either failure ends the exchange with its own message.
    if (!response->Parse(body)) return x.fail("bad XML: " + response->ErrorMessage());
    if (!response->IsSuccess()) return x.fail("service said " + response->GetResult());
    describe(x, *response);
  };
  return x;
}

}  // namespace

// Starts all four requests before waiting for any, then merges their reports into one result.
// Beyond the printed lines, it leaves the CA certificate in the walk for the enrolment step.
StepResult fetch_configuration(Walk& walk) {
  StepResult result("Configuration, profiles and sites (four requests in flight at once)");
  CInitialConfigResp initial(kPrefix);
  CAdditionalConfigResp additional(kPrefix);
  CUserMinProfileResp profiles(kPrefix);
  CGetZltAccountsResp sites;

  std::vector<std::pair<std::string, std::shared_ptr<Exchange>>> requests = {
      {"GetInitialConfig",
       exchange_for(&initial,
                    [&walk](Exchange& x, const CInitialConfigResp& c) {
                      // enrol() saves this text as the CA certificate and refuses to run while it
                      // is empty.
                      walk.ca_certificate = c.caCert;
                      x.say("initial: org " + c.orgID + " (" + c.orgType + "), user " +
                            c.displayName + " <" + c.email + ">");
                      x.say("initial: client " + c.clientVersionNumber +
                            " upgrade optional: " + yes_no(c.upgradeOptional) +
                            ", AES encoding allowed: " + yes_no(c.encodingFlags & 4) + ", " +
                            std::to_string(c.outlookItems.size()) + " Outlook items, " +
                            std::to_string(c.invitees.size()) + " pending invitations");
                    })},
      {"GetAdditionalConfig",
       exchange_for(&additional,
                    [](Exchange& x, const CAdditionalConfigResp& c) {
                      x.say("additional: domains " + c.domains + ", " +
                            std::to_string(c.blockedURLs.size()) + " blocked URL, " +
                            std::to_string(c.blockedFileTypes.size()) + " blocked file types");
                      // The qualified names read these members as ORG_INFO declares them, even if
                      // the same name is declared elsewhere in the class's hierarchy.
                      x.say("additional: P2P ports " + std::to_string(c.ORG_INFO::minP2PPort) +
                            "-" + std::to_string(c.ORG_INFO::maxP2PPort) +
                            ", VoIP enabled: " + yes_no(c.voipEnabled) +
                            ", click to call: " + yes_no(c.ORG_INFO::enableClick2Call));
                    })},
      {"GetUserProfiles", exchange_for(&profiles,
                                       [](Exchange& x, const CUserMinProfileResp& p) {
                                         // Gives one line for each profile, so an empty list adds
                                         // nothing to the report.
                                         for (const USER_PROFILE& u : p.profiles) {
                                           x.say("profile: " + u.displayName + " (" + u.userName +
                                                 "), " + std::to_string(u.phones.size()) +
                                                 " phones, " +
                                                 (u.viewable ? "viewable" : "hidden"));
                                         }
                                       })},
      {"GetZltAccounts", exchange_for(&sites,
                                      [](Exchange& x, const CGetZltAccountsResp& s) {
                                        for (const auto& site : s.sites) {
                                          x.say("site: " + site.url + " kind " +
                                                std::to_string(site.kind) + " (" +
                                                site.description + ")");
                                        }
                                        // Comes after the loop, so the totals are reported even
                                        // when the answer lists no sites.
                                        x.say("user sites: " + std::to_string(s.userSites.size()) +
                                              ", default " + s.defaultSiteURL);
                                      })},
  };

  // wait_for takes bare exchanges, so they are gathered here without their task names; both lists
  // share the same objects.
  std::vector<std::shared_ptr<Exchange>> pending;
  for (auto& [task, x] : requests) {
    if (!start_post(walk.wapi_url(), "cmd=execute&task=" + task, x)) {
      result.ok = false;
      result.lines.push_back(task + ": invoke2 gave no session");
      return result;
    }
    pending.push_back(x);
  }
  // A single wait covers the four together, as they are in flight at the same time. On a timeout
  // the step ends without the reports of those that did answer.
  if (!wait_for(pending, std::chrono::seconds(15))) {
    result.ok = false;
    result.lines.push_back("not every answer came in time");
    return result;
  }
  // Walks the requests in the order they were listed, not the order of arrival, so the output
  // reads the same on each run.
  for (auto& [task, x] : requests) {
    // The report and the failure are filled in by the parse callback, so they are read under the
    // exchange's lock.
    std::lock_guard lock(x->mutex);
    result.lines.insert(result.lines.end(), x->report.begin(), x->report.end());
    // One failed task fails the step but hides nothing: if only GetUserProfiles fails, the lines
    // of the other three still appear, and its failure is prefixed with its name.
    if (!x->failure.empty()) {
      result.ok = false;
      result.lines.push_back(task + ": " + x->failure);
    }
  }
  return result;
}

}  // namespace signin
