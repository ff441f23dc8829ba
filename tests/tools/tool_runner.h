// Runs the built mevhelp tool as a process, as a script would, and captures what it did.
#ifndef MEVHELP_TESTS_TOOLS_TOOL_RUNNER_H_
#define MEVHELP_TESTS_TOOLS_TOOL_RUNNER_H_

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tool_test {

struct Run {
  int status = -1;  // the exit status (a crash shows as 128 + the signal number)
  std::string out;
  std::string err;
  // Standard output read as JSON; a failed test (and null) when it is not JSON.
  nlohmann::json json() const;
};

// Runs the tool with `args`, `input` on standard input (no `input`: standard input closed)
// and the environment assignments in `env` ("TZ=UTC"). Standard output goes to `out_file`
// when one is named (Run::out is then empty), else it is captured.
Run run_tool(const std::vector<std::string>& args,
             const std::optional<std::string>& input = std::string(),
             const std::vector<std::string>& env = {}, const std::string& out_file = {});

// The path of one of the sign-in walk-through's sample answers.
std::string answer(const std::string& name);

}  // namespace tool_test

#endif  // MEVHELP_TESTS_TOOLS_TOOL_RUNNER_H_
