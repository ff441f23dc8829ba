// The ends of a process and of its main thread, each in a child process of its own
// (shutdown_child.cc): the process exits while callbacks run or from inside one, uninit shuts
// the sessions down, the main thread's loop dies. The child's exit status says what went
// wrong; in the sanitizer builds a report in its output fails the case too.
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/server_endpoints.h"
#include "support/temp_folder.h"

namespace testing_http {
namespace {

struct ChildResult {
  int status = -1;
  std::string output;
};

ChildResult run_child(const std::string& scenario, const std::string& url) {
  const testing_files::TempFolder folder;
  const std::string output = folder.file("output.txt");
  const std::string command = std::string("'") + MEVHELP_SHUTDOWN_CHILD + "' " + scenario + " '" +
                              url + "' >'" + output + "' 2>&1";
  const int raw = std::system(command.c_str());
  ChildResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.output = testing_files::read_file(folder.path() / "output.txt").value_or("");
  return r;
}

class Shutdown : public ::testing::TestWithParam<const char*> {};

TEST_P(Shutdown, ChildEndsCleanly) {
  const ServerEndpoints& servers = ServerEndpoints::get();
  ASSERT_TRUE(servers.ok()) << "no test servers: MEVHELP_TEST_SERVERS names no endpoints file";
  const ChildResult r = run_child(GetParam(), servers.url("plain", ""));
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
