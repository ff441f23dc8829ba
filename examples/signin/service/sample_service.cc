/*
 * Answers the sign-in client's form posts from an HTTP server bound to loopback. One route picks
 * an XML body by the form's task field, and the other passes the raw body to the signing callback
 * from the options. Bodies come from answer_for_task, except that the server time is computed and
 * the initial configuration gets the CA certificate spliced in. The server runs on a thread that
 * start() launches and stop() joins. Handlers share one Impl with the public methods, so the
 * recorded grant body sits behind a mutex, while the options are set once by the constructor.
 */
#include "sample_service.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "answers.h"

namespace signin {
namespace {

// Shifts the machine's clock by the skew and formats it as UTC: with a skew of -95, 12:00:00
// becomes 11:58:25. The text takes 20 characters plus the terminator, so 32 bytes are enough.
std::string xmpp_now(long long skew) {
  const std::time_t t = std::time(nullptr) + skew;
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string server_time_answer(long long skew) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zltapi><response><result>success</result>"
         "</response><return><serverTime>" +
         xmpp_now(skew) + "</serverTime></return></zltapi>\n";
}

// The initial configuration with the service's own CA certificate in its caCert element.
std::string with_ca_certificate(std::string answer, const std::string& certificate) {
  const std::string open = "<caCert>", close = "</caCert>";
  const auto begin = answer.find(open);
  const auto end = answer.find(close);
  // With no certificate configured, or no caCert element in the answer, the canned text goes out
  // unchanged.
  if (certificate.empty() || begin == std::string::npos || end == std::string::npos) return answer;
  // Replaces only what lies between the tags: with the opening tag at 10 and the closing one at
  // 20, the 2 characters from 18 on. The text goes in without XML escaping, which Base64 does not
  // need.
  answer.replace(begin + open.size(), end - begin - open.size(), certificate);
  return answer;
}

}  // namespace

std::string answer_for_task(const std::string& task) {
  if (task == "Login") return std::string(answers::login_xml);
  if (task == "LoginFailed") return std::string(answers::login_failed_xml);
  if (task == "GrantSessionTicket") return std::string(answers::grant_session_xml);
  if (task == "GetInitialConfig") return std::string(answers::initial_config_xml);
  if (task == "GetAdditionalConfig") return std::string(answers::additional_config_xml);
  if (task == "GetUserProfiles") return std::string(answers::user_profiles_xml);
  if (task == "GetZltAccounts") return std::string(answers::sites_xml);
  // Empty marks an unknown task, which handle_wapi turns into a 404. GetServerTime also ends here,
  // since its answer is computed in the handler.
  return {};
}

struct SampleService::Impl {
  ServiceOptions options;
  httplib::Server server;
  std::thread thread;
  int port = -1;
  std::atomic<bool> ended{false};  // the server thread has returned
  // Mutable so that the const last_grant_body() can lock it.
  mutable std::mutex mutex;
  std::string last_grant_body;

  void handle_wapi(const httplib::Request& request, httplib::Response& response) {
    const std::string task = request.get_param_value("task");
    std::string body;
    if (task == "Login") {
      const bool ok = request.get_param_value("username") == options.user &&
                      request.get_param_value("password") == options.password;
      // Wrong credentials are no HTTP error: the client learns of the failure from the XML alone.
      body = answer_for_task(ok ? "Login" : "LoginFailed");
    } else if (task == "GrantSessionTicket") {
      {
        std::lock_guard lock(mutex);
        // Kept as received, still form-encoded.
        last_grant_body = request.body;
      }
      body = answer_for_task(task);
    } else if (task == "GetInitialConfig") {
      body = with_ca_certificate(answer_for_task(task), options.ca_certificate);
    } else if (task == "GetServerTime") {
      body = server_time_answer(options.clock_skew);
    } else {
      body = answer_for_task(task);
    }
    if (body.empty()) {
      response.status = 404;
      response.set_content("unknown task", "text/plain");
      return;
    }
    response.set_content(body, "text/xml; charset=utf-8");
  }

  void handle_sign(const httplib::Request& request, httplib::Response& response) {
    // Calling an unset std::function would throw, so a missing callback counts as a refusal and
    // gives the 400 below.
    const std::string certificate =
        options.sign_request ? options.sign_request(request.body) : std::string();
    if (certificate.empty()) {
      response.status = 400;
      response.set_content("request refused", "text/plain");
      return;
    }
    response.set_content(certificate, "application/x-pem-file");
  }
};

SampleService::SampleService(ServiceOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

SampleService::~SampleService() { stop(); }

bool SampleService::start() {
  Impl& s = *impl_;
  s.server.Post("/zltapi/wapi",
                [&s](const httplib::Request& q, httplib::Response& r) { s.handle_wapi(q, r); });
  s.server.Post("/zltapi/ca/sign",
                [&s](const httplib::Request& q, httplib::Response& r) { s.handle_sign(q, r); });
  // Binding apart from listening makes the port known before the thread exists, so base_url() can
  // be used once start() succeeds.
  s.port = s.server.bind_to_any_port("127.0.0.1");
  if (s.port < 0) return false;
  // The socket listens from here on: a request sent before the thread runs waits for it.
  s.thread = std::thread([&s] {
    s.server.listen_after_bind();
    // Set when listening returns for whatever reason, so the wait loop below cannot spin forever
    // on a server that failed.
    s.ended = true;
  });
  // A stop before the server runs would find nothing to stop, and the server would then run
  // on: start() returns once it runs (or has ended, having failed).
  while (!s.server.is_running() && !s.ended)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return s.server.is_running();
}

void SampleService::stop() {
  // Not joinable means never started or already stopped, so the destructor may call this after an
  // explicit stop().
  if (!impl_ || !impl_->thread.joinable()) return;
  // Has to come before the join: the thread returns only once listening ends.
  impl_->server.stop();
  impl_->thread.join();
}

std::string SampleService::base_url() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port);
}

std::string SampleService::last_grant_body() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->last_grant_body;
}

}  // namespace signin
