// Many threads start requests and close some of them at random moments, against the test
// server program. MEVHELP_STRESS_REQUESTS sets the requests per thread (default 500).
#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "siblings/mevhttp/component_client.h"
#include "support/server_endpoints.h"
#include "support/stress_size.h"

namespace testing_http {
namespace {

constexpr int kThreads = 8;

struct Started {
  mevHANDLE handle = 0;
  bool closed = false;  // CloseRequest said it ended the request
};

TEST(ComponentStress, StartAndCloseFromManyThreads) {
  const ServerEndpoints& servers = ServerEndpoints::get();
  ASSERT_TRUE(servers.ok()) << "no test servers: MEVHELP_TEST_SERVERS names no endpoints file";
  ComponentClient http;
  ASSERT_TRUE(http.ok());
  // The server that waits seconds for a connection's next request: the plain one closes a
  // connection, new or kept, that brings no request within a second, and under a loaded run
  // the client may stall that long. A request then meets a reset even on a new connection,
  // which is never sent again (as with libcurl), and that is not what this suite tests.
  const std::string url = servers.url("plain_lasting", "/echo");
  const int per_thread = testing_support::stress_requests_per_thread();
  std::vector<Started> started(kThreads * per_thread);

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(1234 + t);
      for (int i = 0; i < per_thread; ++i) {
        Started& s = started[t * per_thread + i];
        s.handle = http.send(url, "POST", "", "n=" + std::to_string(i));
        if (s.handle == 0 || random() % 3 != 0) continue;
        // A random moment: at once, after a short spin, or after a yield.
        for (int spin = random() % 2000; spin > 0; --spin) {
          std::atomic_signal_fence(std::memory_order_seq_cst);
        }
        if (random() % 2) std::this_thread::yield();
        s.closed = http.client().CloseRequest(s.handle) == mevS_OK;
      }
    });
  }
  for (std::thread& t : threads) t.join();

  int closed = 0;
  for (std::size_t i = 0; i < started.size(); ++i) {
    const Started& s = started[i];
    ASSERT_NE(s.handle, 0u) << i;
    const Answer a = http.wait(s.handle);
    ASSERT_EQ(a.events, 1) << i;
    if (s.closed) {
      ++closed;
      EXPECT_EQ(a.error, 42u) << i;
      EXPECT_FALSE(a.has_body) << i;
    } else {
      const int n = static_cast<int>(i) % per_thread;
      EXPECT_EQ(a.error, 0u) << i;
      EXPECT_EQ(a.status, 200u) << i;
      EXPECT_EQ(a.body, "POST|application/x-www-form-urlencoded||n=" + std::to_string(n)) << i;
    }
  }
  // Each answer came once, also later: no late second event for any request.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (const Started& s : started) EXPECT_EQ(http.answer(s.handle).events, 1);
  EXPECT_GT(closed, 0);
}

}  // namespace
}  // namespace testing_http
