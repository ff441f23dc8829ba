// The ends of a process and of its main thread, each in a child process of its own
// (shutdown_child.cc): the process exits while callbacks run or from inside one, uninit shuts
// the sessions down, the main thread's loop dies. The child's exit status says what went
// wrong; in the sanitizer builds a report in its output fails the case too.
#include <gmock/gmock.h>

#include <string>

#include "http/child_process.h"
#include "support/server_endpoints.h"

namespace testing_http {
namespace {

using namespace std::chrono_literals;

class Shutdown : public ::testing::TestWithParam<const char*> {};

TEST_P(Shutdown, ChildEndsCleanly) {
  const ServerEndpoints& servers = ServerEndpoints::get();
  ASSERT_TRUE(servers.ok()) << "no test servers: MEVHELP_TEST_SERVERS names no endpoints file";
  const ChildResult r =
      run_child(MEVHELP_SHUTDOWN_CHILD, {GetParam(), servers.url("plain", "")}, 120s);
  EXPECT_EQ(r.status, 0) << r.output;
  for (const char* report : {"Sanitizer", "runtime error", "terminate called"}) {
    EXPECT_THAT(r.output, ::testing::Not(::testing::HasSubstr(report)));
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Shutdown,
                         ::testing::Values("exit_in_callbacks", "exit_from_callback", "uninit",
                                           "dead_main_loop"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace testing_http
