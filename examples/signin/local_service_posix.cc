/*
 * Runs the sample service as a child process joined by two pipes. The service's first output line
 * must be its URL, which start() reads and checks; the write end of its input stays open as long
 * as it should run. stop() closes that end and reaps the child, and start() uses it to clean up
 * after a failure too.
 */
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "local_service.h"

extern char** environ;

namespace signin {
namespace {

// Applies to each poll in read_line, so the wait starts anew with every character.
constexpr int kStartTimeoutMs = 30000;

std::filesystem::path service_program() {
  std::error_code error;
  // A program at /b/signin/signin gives /b/service/signin_service.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return self.parent_path().parent_path() / "service" / "signin_service";
}

// The first line that `fd` gives within the time-out, without its line end; empty when the
// writer closed or fell silent first.
std::string read_line(int fd) {
  std::string line;
  pollfd wait{fd, POLLIN, 0};
  while (poll(&wait, 1, kStartTimeoutMs) > 0) {
    char c = 0;
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // A line cut short by the end of the output is dropped, not returned in part.
    if (n <= 0) return {};
    if (c == '\n') return line;
    line += c;
  }
  return {};
}

}  // namespace

bool LocalService::start(std::string& why) {
  const std::filesystem::path program = service_program();
  int input[2], output[2];
  // Close-on-exec keeps the child from inheriting the write end of its own input; with it, the
  // child would never see that input end and stop() would wait forever. The copies that dup2 makes
  // at 0 and 1 stay open.
  if (pipe2(input, O_CLOEXEC) != 0) {
    why = "no pipe for the sample service";
    return false;
  }
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    why = "no pipe for the sample service";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // With our copy of output[1] closed, read_line sees the end of the output if the service dies
  // early.
  close(input[0]);
  close(output[1]);
  // Stored before the spawn result is checked, so that stop() closes it on failure as well.
  input_ = input[1];
  if (spawned != 0) {
    close(output[0]);
    stop();
    why = "cannot run " + program.string() + ": " + std::strerror(spawned);
    return false;
  }
  pid_ = pid;
  const std::string url = read_line(output[0]);
  close(output[0]);
  if (url.rfind("http://127.0.0.1:", 0) != 0) {
    stop();
    why = "the sample service (" + program.string() + ") did not start";
    return false;
  }
  base_url_ = url;
  return true;
}

void LocalService::stop() {
  // Must come before waitpid, since the closed input is what tells the service to end. The resets
  // to -1 make a second call harmless, such as the destructor's.
  if (input_ >= 0) close(input_);
  input_ = -1;
  if (pid_ > 0) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

}  // namespace signin
