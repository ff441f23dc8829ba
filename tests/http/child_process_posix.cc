/*
 * Runs the child with fork and execv, sends its output and errors to a file in a temporary folder,
 * and polls until it ends or the limit passes. The file is read only after the child has been
 * reaped.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "http/child_process.h"
#include "support/temp_folder.h"

namespace testing_http {

ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                      std::chrono::seconds limit) {
  const testing_files::TempFolder folder;
  const std::string output = folder.file("output.txt");
  // Built before the fork, since allocating in the child could hang on a lock another thread held.
  // The entries point into the caller's strings.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ChildResult r;
  const pid_t child = fork();
  if (child < 0) return r;
  if (child == 0) {
    // Only async-signal-safe calls here: the test process has other threads.
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(127);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int raw = 0;
  while (waitpid(child, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // Reaps the killed child, so no zombie remains.
      waitpid(child, &raw, 0);
      r.output = testing_files::read_file(output).value_or("") + "\n(killed: it did not end)";
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // An exit code of 3 gives 3; death by signal 9 gives 128 + 9 = 137.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.output = testing_files::read_file(output).value_or("");
  return r;
}

}  // namespace testing_http
