// Run by shutdown_test as a child process: `http_dll_exit_child URL` is a client module that
// links the library as a shared library (mevhelp.dll on Windows) and returns from main while a
// request's callback is still running on the HTTP component's thread, against a server at URL
// (the plain test server's base address). On Windows the process's end stops that thread where
// it is before the library's objects are destroyed; the library must end all the same. The
// exit status: 0 all well, 6 no callback ever ran.
#include <tidepump/tidepump.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "mevhelp/httputilx.h"

int main(int argc, char** argv) {
  using namespace std::chrono_literals;
  if (argc != 2) return 2;
  static std::atomic<bool> running{false};
  const std::string url = std::string(argv[1]) + "/echo";
  invoke2(
      url.c_str(), "", "", 0, 0,
      [](long, session_context*) {
        running = true;
        std::this_thread::sleep_for(1s);
      },
      1, HTTP_METHOD_GET, 0, true);
  if (!tidepump::run_until([] { return running.load(); }, 20s)) {
    std::fprintf(stderr, "dll exit child: no callback ran\n");
    return 6;
  }
  return 0;
}
