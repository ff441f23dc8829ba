// The ends of a process and of its main thread, each in a child process of its own
// (shutdown_child.cc, dll_exit_child.cc): the process exits while callbacks run or from inside
// one, uninit shuts the sessions down, the main thread's loop dies. The child's exit status says
// what went wrong; in the sanitizer builds a report in its output fails the case too.
#include <gmock/gmock.h>

#include <string>

#include "http/child_process.h"
#include "support/server_endpoints.h"

namespace testing_http {
namespace {

using namespace std::chrono_literals;

void expect_clean_end(const ChildResult& r) {
  EXPECT_EQ(r.status, 0) << r.output;
  for (const char* report : {"Sanitizer", "runtime error", "terminate called"}) {
    EXPECT_THAT(r.output, ::testing::Not(::testing::HasSubstr(report)));
  }
}

std::string plain_server() {
  const ServerEndpoints& servers = ServerEndpoints::get();
  return servers.ok() ? servers.url("plain", "") : "";
}

class Shutdown : public ::testing::TestWithParam<const char*> {};

TEST_P(Shutdown, ChildEndsCleanly) {
  const std::string server = plain_server();
  ASSERT_FALSE(server.empty()) << "no test servers: MEVHELP_TEST_SERVERS names no endpoints file";
  expect_clean_end(run_child(MEVHELP_SHUTDOWN_CHILD, {GetParam(), server}, 120s));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Shutdown,
                         ::testing::Values("exit_in_callbacks", "exit_from_callback", "uninit",
                                           "dead_main_loop"),
                         [](const auto& info) { return std::string(info.param); });

// A client module with the library as a shared library returns from main while a callback
// runs on the component's thread: on Windows the library's objects are destroyed after the
// process's end has stopped that thread inside its delivery.
TEST(SharedLibraryShutdown, MainReturnsWhileACallbackRuns) {
  const std::string server = plain_server();
  ASSERT_FALSE(server.empty()) << "no test servers: MEVHELP_TEST_SERVERS names no endpoints file";
  expect_clean_end(run_child(MEVHELP_DLL_EXIT_CHILD, {server}, 60s));
}

}  // namespace
}  // namespace testing_http
