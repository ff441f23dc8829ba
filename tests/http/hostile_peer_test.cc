// Sessions against peers that do not play along: a body that never ends, a peer that is gone
// without a word, a server that is alive but silent.
#include <gmock/gmock.h>
#include <mevhttp/mevhttp.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>

#include "http/integration_fixture.h"

namespace testing_http {
namespace {

using namespace std::chrono_literals;

class HostilePeer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(servers().ok()) << "no test servers: MEVHELP_TEST_SERVERS names no endpoints file";
    fakes::OrbLog::instance().reset();
    fakes::OrbLog::instance().debug_enabled = false;
  }
  static int logged(const std::string& text) {
    return static_cast<int>(fakes::OrbLog::instance().lines_containing(text).size());
  }
};

// The endless server's count of the answers to `path` still being sent, and of the body bytes
// written to them; {-1, 0} when it cannot be asked.
struct Streams {
  int open = -1;
  std::uint64_t sent = 0;
};
Streams endless_streams(const std::string& path) {
  Streams s;
  const std::string text = fetch_text(servers().url("endless", "/open" + path));
  unsigned long long sent = 0;
  if (std::sscanf(text.c_str(), "%d %llu", &s.open, &sent) != 2) return Streams{};
  s.sent = sent;
  return s;
}

TEST_F(HostilePeer, CancelStopsTheTransferAtOnceAndRunsNoCallback) {
  constexpr int kRequests = 8;
  // What the endless bodies may still deliver between the cancels and the closed connections
  // (a slow build, ThreadSanitizer's, takes up to a few tens of milliseconds to close them).
  // A transfer that ran on would pass it within a second, and reach the body limit of 256 MiB.
  constexpr std::uint64_t kAfterCancelLimit = kRequests * (std::uint64_t{4} << 20);
  // A path of this run's own: the server is shared with every suite that runs meanwhile.
  const std::string path = "/cancel-" + std::to_string(std::random_device()());
  std::array<Outcome, kRequests> outcomes;
  std::array<session_context*, kRequests> sessions{};
  for (int i = 0; i < kRequests; ++i) {
    sessions[i] = send(servers().url("endless", path), outcomes[i], HTTP_METHOD_GET, "", "", false);
    ASSERT_NE(sessions[i], nullptr);
  }
  Streams streams;
  ASSERT_TRUE(wait_until([&] {
    streams = endless_streams(path);
    return streams.open == kRequests && streams.sent > kRequests * 256 * 1024;
  })) << streams.open
      << " streams open";
  const int errors_before = logged(", pcontext:0 ");
  for (session_context* s : sessions) EXPECT_TRUE(cancel_http_request(s));
  const std::uint64_t sent_at_cancel = endless_streams(path).sent;
  EXPECT_TRUE(wait_until([&] {
    streams = endless_streams(path);
    return streams.open == 0;
  })) << streams.open
      << " of " << kRequests << " still open";
  const std::uint64_t after_cancel = streams.sent - sent_at_cancel;
  EXPECT_LT(after_cancel, kAfterCancelLimit);
  std::cout << kRequests << " endless downloads cancelled; " << after_cancel
            << " bytes sent after the cancels\n";
  // Each closed request still raises its one answer, which finds no session.
  EXPECT_TRUE(pump_until([&] { return logged(", pcontext:0 ") - errors_before == kRequests; }));
  for (const Outcome& o : outcomes) EXPECT_EQ(o.calls.load(), 0);
}

TEST_F(HostilePeer, KeepAliveEndsAVanishedPeerAndWaitsForASilentOne) {
#if defined(_WIN32)
  // The keep-alive times are the component's on Linux only; WinHTTP keeps its own, which no
  // test can shorten.
  GTEST_SKIP() << "WinHTTP keeps its own keep-alive times";
#else
  // A peer is taken for gone 1 + 3 x 1 s after its last sign of life.
  mevhttp::set_keepalive(1s, 1s);
  constexpr auto kDeadAfter = 4s;
  Outcome upload, poll;
  const auto start = std::chrono::steady_clock::now();
  // The upload outgrows every buffer between the two, so its data waits unacknowledged.
  const std::string big(16u << 20, 'u');
  ASSERT_NE(send(servers().url("stop_reading", "/x"), upload, HTTP_METHOD_POST, "", big, false),
            nullptr);
  session_context* waiting =
      send(servers().url("stall", "/x"), poll, HTTP_METHOD_GET, "", "", false);
  ASSERT_NE(waiting, nullptr);
  const bool ended = pump_until_called(upload);
  const auto took = std::chrono::steady_clock::now() - start;
  // The silent server answers every probe: after half as long again it is still waited for.
  tidepump::run_until([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                kDeadAfter * 3 / 2 - took));
  mevhttp::set_keepalive(60s, 10s);
  ASSERT_TRUE(ended);
  EXPECT_THAT((std::vector<unsigned long>{55, 56}), ::testing::Contains(upload.error));
  EXPECT_GE(took, kDeadAfter - 1s);
  EXPECT_EQ(poll.calls.load(), 0);
  EXPECT_TRUE(cancel_http_request(waiting));
#endif
}

}  // namespace
}  // namespace testing_http
