// The HTTP component driven as its host drives it: the client object, a subscribed sink that
// records the one answer of each request, and waits for those answers. Links the component
// alone, so that its suites run on every system against the test server program.
#ifndef MEVHELP_TESTS_SIBLINGS_MEVHTTP_COMPONENT_CLIENT_H_
#define MEVHELP_TESTS_SIBLINGS_MEVHTTP_COMPONENT_CLIENT_H_

#include <mevhttp/mevhttp.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace testing_http {

struct Answer {
  int events = 0;  // OnReceive calls for the request: one, once it is answered
  std::uint32_t error = 0;
  std::uint32_t status = 0;
  bool has_body = false;
  std::string body;
};

class ComponentClient {
 public:
  ComponentClient();
  ~ComponentClient();
  ComponentClient(const ComponentClient&) = delete;
  ComponentClient& operator=(const ComponentClient&) = delete;

  // Whether the client was found and the sink subscribed.
  bool ok() const { return client_ != nullptr && cookie_ != 0; }
  mevIHttpClient& client() { return *client_; }

  // Starts a request through client slot 4; 0 when the component refused it.
  mevHANDLE send(const std::string& url, const char* method = "GET",
                 const std::string& headers = "", const std::string& body = "");
  // The answer of `handle` once it came, or what there is after `limit` (events 0: none).
  Answer wait(mevHANDLE handle, std::chrono::milliseconds limit = std::chrono::seconds(30));
  // The answer as recorded now.
  Answer answer(mevHANDLE handle) const;
  bool running(mevHANDLE handle);

  // The body of a plain GET that must succeed; empty when it does not.
  std::string fetch_text(const std::string& url);

 private:
  class Sink;
  mevIHttpClient* client_ = nullptr;
  Sink* sink_ = nullptr;
  std::uint32_t cookie_ = 0;
};

// Waits until `done()` or 20 s; whether it became true.
template <class Done>
bool eventually(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace testing_http

#endif  // MEVHELP_TESTS_SIBLINGS_MEVHTTP_COMPONENT_CLIENT_H_
