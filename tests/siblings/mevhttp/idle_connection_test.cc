// libcurl's back end keeps an idle connection in its epoll set between transfers: when the
// server closes it meanwhile, the transfer threads must not spin on it, and the next request
// gets a connection all the same.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "siblings/mevhttp/component_client.h"
#include "support/server_endpoints.h"
#include "support/thread_times.h"

namespace testing_http {
namespace {

using namespace std::chrono_literals;

TEST(IdleConnection, ClosedByTheServerCostsNothingAndIsReplaced) {
  const ServerEndpoints& servers = ServerEndpoints::get();
  ASSERT_TRUE(servers.ok()) << "no test servers: MEVHELP_TEST_SERVERS names no endpoints file";
  ComponentClient http;
  ASSERT_TRUE(http.ok());
  EXPECT_FALSE(http.fetch_text(servers.url("plain", "/echo")).empty());
  // The server closes a connection idle for a second.
  const auto before = testing_support::thread_times()["mevhttp-curl"];
  std::this_thread::sleep_for(1500ms);
  EXPECT_LT(testing_support::thread_times()["mevhttp-curl"] - before, 100ms);
  EXPECT_FALSE(http.fetch_text(servers.url("plain", "/echo")).empty());
}

}  // namespace
}  // namespace testing_http
