// A fake mevhttp component that records every slot call the library makes and lets the test
// raise the answer events itself.
//
//   fakes::FakeHttp& http = fakes::FakeHttp::instance();
//   http.reset();
//   session_context* s = invoke2(...);
//   mevHANDLE h = http.last_handle();
//   http.fire(h, 0, "hello", 200);     // OnReceive on the subscribed sink
//   EXPECT_EQ(http.slots(), (std::vector<std::string>{"client.0", "body.5", ...}));
#ifndef MEVHELP_TESTS_FAKES_FAKE_MEVHTTP_H_
#define MEVHELP_TESTS_FAKES_FAKE_MEVHTTP_H_

#include <mevhttp/mevhttp.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fakes {

struct HttpCall {
  std::string slot;       // "client.0", "client.4", "client.5", "client.8", "body.5", "body.6", ...
  std::string url{};      // client.4
  std::string method{};   // client.4
  std::string headers{};  // client.4
  std::string data{};     // client.4: the body's bytes; body.7
  mevHANDLE handle = 0;   // client.4 (given out), client.5, client.8
  std::uint32_t option = 0, value = 0;  // client.5
};

class FakeHttp {
 public:
  static FakeHttp& instance();

  // Forgets the recorded calls and restores the defaults below.
  void reset();

  // Scripting.
  std::atomic<bool> give_client{true};  // mevDllGetClassObject yields the client
  std::atomic<bool> give_body{true};    // client slot 0 yields a body object
  std::atomic<bool> give_handle{true};  // client slot 4 yields a handle
  // Runs inside client slot 4, after the handle is given out (set it before the send).
  std::function<void()> during_send;

  std::vector<HttpCall> calls();
  std::vector<std::string> slots();  // the slot names of calls() in order
  mevHANDLE last_handle();

  // Raises OnReceive(handle, error, body, code) on the subscribed sink; no body object when
  // `body` is empty. Returns the event's result (mevE_FAIL with no sink).
  mevHRESULT fire(mevHANDLE handle, std::uint32_t error, std::optional<std::string> body,
                  std::uint32_t code);
  bool subscribed();

  // Used by the fake objects.
  void record(HttpCall call);
  mevHANDLE next_handle();
  void set_sink(mevIHttpClientEvent* sink, std::uint32_t cookie);
  bool drop_sink(std::uint32_t cookie);

 private:
  std::mutex mutex_;
  std::vector<HttpCall> calls_;
  mevHANDLE next_handle_ = 0x1000;
  mevHANDLE last_handle_ = 0;
  mevIHttpClientEvent* sink_ = nullptr;
  std::uint32_t cookie_ = 0;
};

}  // namespace fakes

#endif  // MEVHELP_TESTS_FAKES_FAKE_MEVHTTP_H_
