// Helpers for tests that run sessions through the real HTTP component.
#ifndef MEVHELP_TESTS_HTTP_INTEGRATION_FIXTURE_H_
#define MEVHELP_TESTS_HTTP_INTEGRATION_FIXTURE_H_

#include <gtest/gtest.h>
#include <tidepump/tidepump.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "fakes/fake_orblogger.h"
#include "mevhelp/httputilx.h"
#include "support/server_endpoints.h"

namespace testing_http {

// What a completion callback saw, read through the accessors inside the callback.
struct Outcome {
  std::atomic<int> calls{0};
  unsigned long code = 0, error = 0, state = 0;
  std::string body;               // the received bytes, from get_response_body
  int length = -1;                // from get_response_data
  bool body_is_the_data = false;  // get_response_body is get_response_data without the 31
  bool trailing_zeros = false;
};

inline http_complete_proc_t record_into(Outcome& o) {
  return [&o](long, session_context* s) {
    o.code = get_http_code(s);
    o.error = get_http_error(s);
    o.state = get_http_state(s);
    int length = 0;
    const char* data = static_cast<const char*>(get_response_data(s, length));
    o.length = length;
    const std::string_view body = get_response_body(s);
    o.body.assign(body);
    if (data != nullptr) {
      o.body_is_the_data = body.data() == data && body.size() + 31 == std::size_t(length);
      o.trailing_zeros = std::string(data + length - 31, 32) == std::string(32, '\0');
    }
    o.calls.fetch_add(1);
  };
}

// Runs the main loop until `done` or 20 s.
template <class Done>
bool pump_until(Done done) {
  return tidepump::run_until([&] { return done(); }, std::chrono::seconds(20));
}

// Waits, without running any loop, until `done` or 20 s.
template <class Done>
bool wait_until(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline bool pump_until_called(Outcome& o) {
  return pump_until([&] { return o.calls.load() > 0; });
}

inline session_context* send(const std::string& url, Outcome& o,
                             http_method_t method = HTTP_METHOD_GET,
                             const std::string& headers = "", const std::string& body = "",
                             bool connect_timeout = true) {
  return invoke2(url.c_str(), headers.c_str(), body.data(), body.size(), 0, record_into(o), 1,
                 method, 0, connect_timeout);
}

// The test server program's servers (MEVHELP_TEST_SERVERS), shared with every suite that runs
// meanwhile.
inline const ServerEndpoints& servers() { return ServerEndpoints::get(); }

// The body of a GET of `url` through a session, with the main loop running until it came;
// empty when it failed.
inline std::string fetch_text(const std::string& url) {
  Outcome o;
  if (send(url, o) == nullptr || !pump_until_called(o) || o.error != 0) return "";
  return o.body;
}

}  // namespace testing_http

#endif  // MEVHELP_TESTS_HTTP_INTEGRATION_FIXTURE_H_
