// Steps that talk to the web service: the server time, the login and the session ticket.
#include <thread>

#include "exchange.h"
#include "mevhelp/wapi/grant_session.h"
#include "mevhelp/wapi/login.h"
#include "mevhelp/wapi/string_responses.h"
#include "walkthrough.h"

namespace signin {
namespace {

// Applied to each step's wait separately, not to the steps together.
constexpr std::chrono::seconds kAnswerTimeout{15};

// Runs one exchange to its end on the calling thread's message loop.
StepResult finish(StepResult result, const std::shared_ptr<Exchange>& x, bool started) {
  // Without a session no answer can come, so this returns at once instead of waiting out the
  // timeout.
  if (!started) {
    result.ok = false;
    result.lines.push_back("invoke2 gave no session");
    return result;
  }
  if (!wait_for({x}, kAnswerTimeout)) {
    result.ok = false;
    result.lines.push_back("no answer in time");
    return result;
  }
  // Taken only after the wait has succeeded, to read what the parse callback left in the exchange.
  std::lock_guard lock(x->mutex);
  result.lines.insert(result.lines.end(), x->report.begin(), x->report.end());
  // The failure goes last, below any lines reported before it. A step can have both, as
  // grant_session shows.
  if (!x->failure.empty()) {
    result.ok = false;
    result.lines.push_back(x->failure);
  }
  return result;
}

// Parses a status answer's failure into the exchange's report.
void report_failure(Exchange& x, const CXMLWapiMessage& answer) {
  // Reads as "service said RESULT (ID: REASON)". This records a failure and returns nothing, so
  // the parse callbacks can use it directly in a return statement.
  x.fail("service said " + answer.GetResult() + " (" + answer.GetExceptionID() + ": " +
         answer.GetReason() + ")");
}

}  // namespace

StepResult fetch_server_time(Walk& walk) {
  auto x = std::make_shared<Exchange>();
  x->parse = [&walk](Exchange& x, const std::string& body) {
    return_str_resp answer("/zltapi/return/serverTime/");
    if (!answer.Parse(body)) return x.fail("bad XML: " + answer.ErrorMessage());
    // A success without a value counts as a failure too, so walk.server_time is set only to
    // non-empty text; show_clock computes the offset from it.
    if (!answer.IsSuccess() || answer.value.empty()) return report_failure(x, answer);
    walk.server_time = answer.value;
    x.say("server time " + answer.value);
  };
  const bool started = start_post(walk.wapi_url(), "cmd=execute&task=GetServerTime", x);
  return finish(StepResult("Server time (first request: this thread becomes the main thread)"), x,
                started);
}

// Must precede grant_session, which builds its request from the credential and user id stored
// here. Both stay untouched when the login fails.
StepResult sign_in(Walk& walk) {
  auto x = std::make_shared<Exchange>();
  x->parse = [&walk](Exchange& x, const std::string& body) {
    CXMLWapiLoginResponse login;
    if (!login.Parse(body)) return x.fail("bad XML: " + login.ErrorMessage());
    if (!login.IsSuccess()) return report_failure(x, login);
    walk.cred = login.cred;
    walk.user_id = login.userID;
    x.say("IsSuccess: yes, result \"" + login.GetResult() + "\"");
    // Shows only the credential's length, keeping its text out of the output.
    x.say("user id " + login.userID + ", credential " + std::to_string(login.cred.size()) +
          " characters, password expires soon: " + login.willexpire);
  };
  // Both values are encoded because a raw "&" or "=" would be read as form syntax: a password of
  // "a&b" would arrive as "a".
  const std::string form = "cmd=execute&task=Login&username=" + form_encode(walk.user) +
                           "&password=" + form_encode(walk.password);
  // A request started on a worker thread is handed to the main thread's loop, which
  // finish() runs below.
  bool started = false;
  std::thread worker([&] { started = start_post(walk.wapi_url(), form, x); });
  // Joining waits for start_post to return, not for the answer. It also makes reading started
  // below free of a race with the worker that writes it.
  worker.join();
  return finish(StepResult("Sign in (invoke2 from a worker thread)"), x, started);
}

StepResult grant_session(Walk& walk) {
  auto x = std::make_shared<Exchange>();
  x->parse = [&walk](Exchange& x, const std::string& body) {
    CGrantSessionResp grant;
    if (!grant.Parse(body)) return x.fail("bad XML: " + grant.ErrorMessage());
    if (!grant.IsSuccess()) return report_failure(x, grant);
    // Stored only after both checks, so a refused grant leaves any earlier ticket in place.
    walk.session_ticket = grant.sessionTicket;
    x.say("ticket " + grant.sessionTicket + " for " + grant.username + " at " + grant.site +
          ", valid " + grant.timetolive + " s from " + grant.createtime);
    x.say("center integration: " + grant.centerIntegration);
    x.say(std::string("request body kept by the session after sending: ") +
          (x.post_data_kept ? "yes (not wiped!)" : "no, wiped"));
    // Comes after the report lines, so the ticket details are still shown although the step fails.
    if (x.post_data_kept) x.fail("the session kept the session ticket request");
  };
  const std::string xml = "<sessionTicketRequest><cred>" + walk.cred + "</cred><userID>" +
                          walk.user_id + "</userID></sessionTicketRequest>";
  // The XML travels as a single form field, so the whole document is encoded, markup included.
  const std::string form = "cmd=execute&task=GrantSessionTicket&xml=" + form_encode(xml);
  const bool started = start_post(walk.wapi_url(), form, x);
  return finish(StepResult("Grant a session ticket"), x, started);
}

}  // namespace signin
