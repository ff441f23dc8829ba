// signin_service: the sign-in walk-through's sample web service on 127.0.0.1, a Linux program.
//
//   signin_service              serves in the foreground: the first line of its output is its
//                               URL ("http://127.0.0.1:PORT"); it serves until its input ends
//                               (Ctrl-D, or the program that started it closing the pipe)
//   signin_service --start DIR  starts in the background and returns once DIR/url holds the
//                               URL (exit status 1 if it fails), after stopping the one an
//                               earlier --start left in DIR; it ends by itself after an hour
//   signin_service --stop DIR   stops the service that --start left running
//
// `signin` starts it as a child process; the Windows build's tests run it with --start and
// point the walk-through under Wine (which shares the loopback) at it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "ca.h"
#include "sample_service.h"

namespace {

namespace fs = std::filesystem;

// The certificate authority and the service that hands its certificate to clients.
class Service {
 public:
  // False (with a line on stderr) when the authority or the listening socket failed.
  bool start() {
    if (!ca_.start()) {
      std::fprintf(stderr, "signin_service: the certificate authority could not start\n");
      return false;
    }
    signin::ServiceOptions options;
    options.ca_certificate = ca_.certificate_for_clients();
    options.sign_request = [this](const std::string& request) { return ca_.sign(request); };
    service_ = std::make_unique<signin::SampleService>(std::move(options));
    if (!service_->start()) {
      std::fprintf(stderr, "signin_service: no port on 127.0.0.1 could be bound\n");
      return false;
    }
    return true;
  }
  std::string base_url() const { return service_->base_url(); }

 private:
  signin::CertificateAuthority ca_;
  std::unique_ptr<signin::SampleService> service_;
};

int serve_until_input_ends() {
  Service service;
  if (!service.start()) return 1;
  std::printf("%s\n", service.base_url().c_str());
  std::fflush(stdout);
  char buffer[256];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  // Ends at once: a graceful stop would wait out the keep-alive time (5 s) of the connections
  // that the client still holds, and the service has nothing to save.
  std::_Exit(0);
}

// The background service: serves until SIGTERM or SIGINT, or for an hour at most, so that a
// run that never stops it leaves nothing behind for long.
int serve_in_background(const fs::path& dir) {
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);  // before the service's threads start
  std::ofstream(dir / "pid") << getpid() << "\n";
  Service service;
  if (!service.start()) return 1;
  std::ofstream(dir / "url.part") << service.base_url() << "\n";
  fs::rename(dir / "url.part", dir / "url");  // readers never see half a file
  const timespec hour{3600, 0};
  while (sigtimedwait(&stop_signals, nullptr, &hour) < 0 && errno == EINTR) {
  }
  std::error_code ignored;
  fs::remove(dir / "url", ignored);
  fs::remove(dir / "pid", ignored);
  std::_Exit(0);  // at once, as above
}

// Whether `pid` runs this same program: a pid file left behind by a service that was killed may
// name a process that has since taken the number, which must never be stopped.
bool runs_this_program(pid_t pid) {
  std::error_code e1, e2;
  const fs::path theirs = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", e1);
  const fs::path ours = fs::read_symlink("/proc/self/exe", e2);
  return !e1 && !e2 && theirs == ours;
}

int stop(const fs::path& dir) {
  pid_t pid = 0;
  std::ifstream(dir / "pid") >> pid;
  if (pid > 0 && runs_this_program(pid) && kill(pid, SIGTERM) == 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::error_code ignored;
  fs::remove(dir / "pid", ignored);
  fs::remove(dir / "url", ignored);
  return 0;
}

int start(const fs::path& dir) {
  // One service per folder: one that an earlier --start left there (its --stop never ran)
  // would otherwise run on unseen, its id overwritten.
  stop(dir);
  std::error_code error;
  fs::create_directories(dir, error);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    // The service outlives the command that started it: a session of its own, and no handle
    // on that command's output, which a test runner waits to see closed.
    setsid();
    const std::string log = (dir / "service.log").string();
    if (std::freopen("/dev/null", "r", stdin) == nullptr ||
        std::freopen(log.c_str(), "w", stdout) == nullptr ||
        std::freopen(log.c_str(), "a", stderr) == nullptr) {
      std::_Exit(1);
    }
    std::_Exit(serve_in_background(dir));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(dir / "url")) return 0;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;  // it failed before serving
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::fprintf(stderr, "signin_service: the service did not start; see %s\n",
               (dir / "service.log").c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  if (argc == 1) return serve_until_input_ends();
  const std::string command = argc == 3 ? argv[1] : "";
  if (command == "--start") return start(argv[2]);
  if (command == "--stop") return stop(argv[2]);
  std::fprintf(stderr, "usage: signin_service [--start DIR | --stop DIR]\n");
  return 2;
}
