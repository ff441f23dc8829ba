// Many threads start and cancel sessions at once against the test server program's server, while
// another thread reads the sessions through the accessors.
//
// MEVHELP_STRESS_REQUESTS sets the requests per thread (default 500).
#include <gmock/gmock.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "http/http_session_mgr.h"
#include "http/integration_fixture.h"
#include "support/stress_size.h"

namespace testing_http {
namespace {

constexpr int kThreads = 8;

struct Request {
  std::atomic<int> completions{0};
  std::atomic<bool> cancelling{false};  // cancel_http_request is about to be called
  std::atomic<bool> answer_ok{true};
  std::atomic<unsigned long> error{0}, code{0};  // of an answer that was not as expected
  std::atomic<session_context*> session{nullptr};
  bool cancel_candidate = false;
};

TEST(Stress, StartCancelAndReadFromManyThreads) {
  fakes::OrbLog::instance().reset();
  fakes::OrbLog::instance().debug_enabled = false;
  ASSERT_TRUE(servers().ok()) << "no test servers: MEVHELP_TEST_SERVERS names no endpoints file";
  const std::string url = servers().url("plain_lasting", "/echo");
  const std::string expected = "POST|application/x-www-form-urlencoded;charset:utf-8||";
  const int per_thread = testing_support::stress_requests_per_thread();
  const int total = kThreads * per_thread;
  std::vector<Request> requests(total);

  // Every accessor, read inside the callback. Cancel candidates keep their session after the
  // callback, so that their thread's later cancel always names a live session of its own.
  auto callback = [&](long context, session_context* s) {
    Request& r = requests[context];
    if (r.cancel_candidate) {
      set_auto_delete(s, false);
    } else {
      r.session = nullptr;  // ends after this; the reader may still read it as dead
    }
    unsigned long size = 0;
    int length = 0;
    const char* data = static_cast<const char*>(get_response_data(s, length));
    const bool ok = get_http_code(s) == 200 && get_http_error(s) == 0 && get_http_result(s) == 0 &&
                    get_http_state(s) == 7 &&
                    get_user_context(s) == static_cast<unsigned long>(context) &&
                    get_post_data(s, size) != nullptr && size == 0 && get_url(s) == url &&
                    static_cast<bool>(get_complete_proc(s)) && data != nullptr &&
                    get_response_body(s) == expected && std::string(data, length - 31) == expected;
    // A session cancelled by another thread meanwhile reads as dead: that is no fault.
    if (!ok && !r.cancelling) {
      r.error = get_http_error(s);
      r.code = get_http_code(s);
      r.answer_ok = false;
    }
    r.completions.fetch_add(1);
  };

  // This thread is the main thread: it must be hooked before the others start.
  Outcome warm;
  send(url, warm);
  ASSERT_TRUE(pump_until_called(warm));

  // Reads sessions from one more thread, through every accessor: live ones, and now and then
  // one that has just ended.
  std::atomic<bool> stop_reading{false};
  std::atomic<long> reads{0};
  std::thread reader([&] {
    std::mt19937 random(99);
    while (!stop_reading) {
      session_context* s = requests[random() % total].session.load();
      if (s == nullptr) continue;
      unsigned long size = 0;
      const unsigned long state = get_http_state(s);
      const bool sane = (state == 0 || state == 2 || state == 7) && get_http_code(s) % 100 == 0 &&
                        get_response_body(s).size() <= expected.size() &&
                        get_url(s).size() <= url.size();
      get_post_data(s, size);
      get_http_error(s);
      if (!sane) ADD_FAILURE() << "state " << state;
      reads.fetch_add(1);
    }
  });

  std::atomic<int> threads_done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(1234 + t);
      for (int i = 0; i < per_thread; ++i) {
        const int index = t * per_thread + i;
        Request& r = requests[index];
        r.cancel_candidate = index % 3 == 0;
        session_context* s =
            invoke2(url.c_str(), "", "", 0, 0, callback, index, HTTP_METHOD_POST, 0, true);
        if (s == nullptr) {
          r.answer_ok = false;
          continue;
        }
        r.session = s;
        if (!r.cancel_candidate) continue;
        // A random moment: at once (usually before the main loop has sent it), after a short
        // spin, or once it has been answered.
        switch (random() % 3) {
          case 0:
            break;
          case 1:
            for (int spin = random() % 2000; spin > 0; --spin)
              std::atomic_signal_fence(std::memory_order_seq_cst);
            std::this_thread::yield();
            break;
          case 2:
            wait_until([&] { return r.completions.load() > 0; });
            break;
        }
        r.session = nullptr;
        r.cancelling = true;
        // Registered from invoke2's return until cancelled (the callback keeps it).
        if (!cancel_http_request(s)) r.answer_ok = false;
      }
      threads_done.fetch_add(1);
    });
  }
  const auto all_done = [&] {
    if (threads_done.load() != kThreads) return false;
    for (const Request& r : requests) {
      if (!r.cancel_candidate && r.completions.load() == 0) return false;
    }
    return true;
  };
  EXPECT_TRUE(tidepump::run_until(all_done, std::chrono::seconds(120)));
  for (std::thread& t : threads) t.join();
  stop_reading = true;
  reader.join();
  // Hand-overs of cancelled sessions still queued are dropped by the loop.
  tidepump::run_until([] { return false; }, std::chrono::milliseconds(200));

  int cancelled_before_answer = 0;
  for (int i = 0; i < total; ++i) {
    const Request& r = requests[i];
    EXPECT_TRUE(r.answer_ok.load()) << i << ": error " << r.error << ", status " << r.code;
    if (r.cancel_candidate) {
      EXPECT_LE(r.completions.load(), 1) << i;
      cancelled_before_answer += r.completions.load() == 0;
    } else {
      EXPECT_EQ(r.completions.load(), 1) << i;
    }
  }
  std::cout << total << " requests, " << cancelled_before_answer
            << " cancelled before their answer, " << reads.load() << " reads from another thread\n";
}

}  // namespace
}  // namespace testing_http
