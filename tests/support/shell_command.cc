#include "support/shell_command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testing_files {

CommandRun run_command(const std::string& command) {
  CommandRun run{-1, ""};
  // Standard error of every part of the command, pipelines included, is dropped.
  FILE* pipe = ::popen(("{ " + command + "\n} 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> chunk;
  std::size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    run.output.append(chunk.data(), n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace testing_files
