// The steps of the sign-in walk-through: what a typical client module does, in order.
// Each step returns what it found, for the summary, and whether it succeeded.
#ifndef MEVHELP_EXAMPLES_SIGNIN_WALKTHROUGH_H_
#define MEVHELP_EXAMPLES_SIGNIN_WALKTHROUGH_H_

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace signin {

struct StepResult {
  explicit StepResult(std::string step_title) : title(std::move(step_title)) {}
  std::string title;
  bool ok = true;
  std::vector<std::string> lines;
};

// What the steps hand on to each other.
struct Walk {
  std::string base_url;  // the web service, "http://host:port"
  std::string user = "alice";
  std::string password = "wonderland";
  // The application-data folder that the key store is saved under (absolute): a temporary
  // folder of the walk-through's own, or the one --keep names.
  std::filesystem::path app_data;
  std::string ca_url() const { return base_url + "/zltapi/ca/sign"; }
  std::string wapi_url() const { return base_url + "/zltapi/wapi"; }

  std::string server_time;  // the service's clock, as an XMPP time stamp
  std::string cred;         // the login's credential
  std::string user_id;
  std::string session_ticket;
  std::string ca_certificate;  // from the initial configuration: Base64 of the CA's PEM
};

StepResult fetch_server_time(Walk& walk);  // on the main thread: it becomes the main thread
StepResult sign_in(Walk& walk);            // started on a worker thread
StepResult grant_session(Walk& walk);
StepResult fetch_configuration(Walk& walk);  // four requests in flight at once
StepResult show_clock(Walk& walk);
StepResult enrol(Walk& walk);

}  // namespace signin

#endif  // MEVHELP_EXAMPLES_SIGNIN_WALKTHROUGH_H_
