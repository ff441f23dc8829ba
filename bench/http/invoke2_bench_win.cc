// Windows: requests per second through invoke2 with 64 requests in flight over kept-alive
// connections (the session layer over the component over WinHTTP), against raw WinHTTP
// driving the same Linux test server in the same run; and the heap one live session holds.
// Built once mevhelp.dll builds for Windows; run it like bench_http_component (run_win.sh
// takes the program's name).
#include <tidepump/tidepump.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "http/process_heap.h"
#include "http/raw_winhttp.h"
#include "mevhelp/httputilx.h"
#include "support/server_endpoints.h"

namespace {

using bench_http::kInFlight;
constexpr const char kHeaders[] = "Content-Type: application/x-www-form-urlencoded;charset:utf-8";

// Ours: each callback asks the main loop to start the next request, as a host would.
class Invoke2Runner {
 public:
  explicit Invoke2Runner(std::string url)
      : url_(std::move(url)), main_(tidepump::hook_message_loop({})) {
    on_done_ = [this](long, session_context* s) {
      int length = 0;
      if (get_http_code(s) != 200 || get_response_data(s, length) == nullptr) failed_ = true;
      done_.fetch_add(1);
      tidepump::run_on_thread(main_, start_one_, 0);
    };
    start_one_ = [this] {
      if (started_ >= total_) return;
      ++started_;
      if (invoke2(url_.c_str(), kHeaders, "", 0, 0, on_done_, 0, HTTP_METHOD_GET, 0, true) ==
          nullptr) {
        failed_ = true;
        done_.fetch_add(1);
      }
    };
  }
  bool batch(int total) {
    total_ = total;
    done_ = 0;
    started_ = 0;
    failed_ = false;
    for (int i = 0; i < kInFlight; ++i) start_one_();
    const bool all =
        tidepump::run_until([this] { return done_.load() == total_; }, std::chrono::seconds(60));
    tidepump::run_pending();
    return all && !failed_;
  }

 private:
  std::string url_;
  tidepump::loop_id main_;
  std::atomic<int> done_{0};
  std::atomic<bool> failed_{false};
  int total_ = 0;
  int started_ = 0;  // the main thread's alone
  std::function<void()> start_one_;
  http_complete_proc_t on_done_;
};

// Heap held per live session: sessions kept after their answer (set_auto_delete false).
void report_session_memory(const std::string& url) {
  constexpr int kSessions = 256;
  std::atomic<int> answered{0};
  std::vector<session_context*> kept;
  http_complete_proc_t keep = [&](long, session_context* s) {
    set_auto_delete(s, false);
    answered.fetch_add(1);
  };
  const long long before = bench_http::heap_bytes_in_use();
  for (int i = 0; i < kSessions; ++i) {
    kept.push_back(invoke2(url.c_str(), "", "", 0, 0, keep, 0, HTTP_METHOD_GET, 0, true));
  }
  tidepump::run_until([&] { return answered.load() == kSessions; }, std::chrono::seconds(30));
  const long long after = bench_http::heap_bytes_in_use();
  for (session_context* s : kept) cancel_http_request(s);
  std::printf(
      "live session: %lld bytes of heap (answered, kept; library, component and "
      "WinHTTP)\n",
      (after - before) / kSessions);
}

}  // namespace

int main() {
  const testing_http::ServerEndpoints& servers = testing_http::ServerEndpoints::get();
  if (!servers.ok()) {
    std::fprintf(stderr, "no test servers (MEVHELP_TEST_SERVERS)\n");
    return 1;
  }
  const std::string url = servers.url("plain", "/echo");
  Invoke2Runner ours(url);
  const bool ok = bench_http::compare_with_raw_winhttp("invoke2", servers.port("plain"),
                                                       [&](int n) { return ours.batch(n); });
  report_session_memory(url);
  if (!ok) std::fprintf(stderr, "some requests failed\n");
  return ok ? 0 : 1;
}
