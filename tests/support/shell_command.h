// Runs a shell command for a test, such as the openssl command that checks the engine's work.
//
//   const testing_files::CommandRun run = testing_files::run_command("openssl version");
//   run.status;   // 0 when the command succeeded
//   run.output;   // its standard output (standard error is dropped)
#ifndef MEVHELP_TESTS_SUPPORT_SHELL_COMMAND_H_
#define MEVHELP_TESTS_SUPPORT_SHELL_COMMAND_H_

#include <filesystem>
#include <string>

namespace testing_files {

struct CommandRun {
  int status;  // the shell's exit status; -1 when the command could not be started
  std::string output;
};

CommandRun run_command(const std::string& command);

// `path` in single quotes for the shell (it must not hold a single quote itself).
std::string quoted(const std::filesystem::path& path);

}  // namespace testing_files

#endif  // MEVHELP_TESTS_SUPPORT_SHELL_COMMAND_H_
