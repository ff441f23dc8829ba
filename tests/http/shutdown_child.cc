// Run by shutdown_test as a child process: `http_shutdown_child SCENARIO URL` plays one way of
// ending (or losing the main thread) against a server at URL (the plain test server's base
// address) and says what went wrong by its exit status:
//   0  all well             4  a thread of the HTTP component outlived the process's end
//   5  a callback saw its own session dead      6  no callback ever ran
//   7  a session outlived the shutdown          8  a callback ran that must not
//   9  a request was taken that must be refused 10 an expected log line is missing
// Sanitizer reports come on top, in the child's own output.
#include <tidepump/tidepump.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_orblogger.h"
#include "http/http_session_mgr.h"
#include "mevhelp/httputilx.h"

namespace {

using namespace std::chrono_literals;

std::string base_url;

[[noreturn]] void fail(int status, const char* why) {
  std::fprintf(stderr, "shutdown child: %s\n", why);
  std::fflush(stderr);
  std::_Exit(status);
}

// After every static object of the process is gone: no thread of the component may be left,
// but the one running this (when the process ends from inside a callback). On Windows the
// component leaves its threads to the process's end, which stops them after this has run
// (its DLL's objects are never destroyed); there the child must simply end, and cleanly.
void check_no_component_thread() {
#if !defined(_WIN32)
  const std::string self = std::to_string(static_cast<long>(gettid()));
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("mevhttp", 0) == 0 && task.path().filename() != self) {
      fail(4, ("thread " + name + " is still there").c_str());
    }
  }
#endif
}

session_context* get(const std::string& path, http_complete_proc_t proc, unsigned long context) {
  const std::string url = base_url + path;
  return invoke2(url.c_str(), "", "", 0, 0, std::move(proc), context, HTTP_METHOD_GET, 0, true);
}

bool logged(const std::string& text) {
  return !fakes::OrbLog::instance().lines_containing(text).empty();
}

std::string pointer_text(const void* p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

// The process ends while callbacks run: each callback keeps reading its own session for a
// while, and must find it alive to the end.
void exit_in_callbacks() {
  static std::atomic<int> running{0};
  auto callback = [](long context, session_context* s) {
    running.fetch_add(1);
    const auto until = std::chrono::steady_clock::now() + 100ms;
    while (std::chrono::steady_clock::now() < until) {
      if (get_http_code(s) != 200 || get_user_context(s) != static_cast<unsigned long>(context) ||
          get_response_body(s).empty()) {
        fail(5, "a callback saw its own session dead");
      }
    }
  };
  for (int i = 0; i < 16; ++i) get("/echo", callback, i);
  if (!tidepump::run_until([] { return running.load() > 0; }, 20s)) fail(6, "no callback ran");
  std::exit(0);
}

// A callback ends the process itself, on the component's thread.
void exit_from_callback() {
  get(
      "/echo", [](long, session_context*) { std::exit(0); }, 0);
  // Not in the loop, which the ending process unhooks: this thread only waits.
  std::this_thread::sleep_for(20s);
  fail(6, "no callback ran");
}

// uninit ends every session and request; later requests are refused.
void uninit() {
  std::atomic<int> answered{0}, gated_calls{0};
  std::vector<session_context*> sessions;
  for (int i = 0; i < 4; ++i) {
    sessions.push_back(get(
        "/echo",
        [&](long, session_context* s) {
          set_auto_delete(s, false);
          answered.fetch_add(1);
        },
        i));
    sessions.push_back(get(
        "/delay/5000", [&](long, session_context*) { gated_calls.fetch_add(1); }, i));
  }
  if (!tidepump::run_until([&] { return answered.load() == 4; }, 20s)) fail(6, "no answers");
  get_http_session_mgr().uninit();
  for (session_context* s : sessions) {
    if (get_http_session_mgr().is_session_valid(s)) fail(7, "a session outlived uninit");
  }
  if (get(
          "/echo", [](long, session_context*) {}, 9) != nullptr) {
    fail(9, "a request was taken after uninit");
  }
  if (!logged("http, uninited, request refused")) fail(10, "no refusal line");
  std::this_thread::sleep_for(300ms);
  if (gated_calls.load() != 0) fail(8, "a callback ran after uninit");
}

// The thread that made the first request ends without running its loop, while a request
// handed to that loop waits in it; then another request is handed to the dead loop.
void dead_main_loop() {
  std::atomic<bool> first_sent{false}, handed_over{false};
  std::atomic<int> calls{0};
  auto count = [&](long, session_context*) { calls.fetch_add(1); };
  session_context* waiting = nullptr;
  std::thread first([&] {
    get("/echo", count, 1);  // this thread becomes the main thread
    first_sent = true;
    while (!handed_over) std::this_thread::yield();
  });
  std::thread second([&] {
    while (!first_sent) std::this_thread::yield();
    waiting = get("/echo", count, 2);
    handed_over = true;
  });
  second.join();
  first.join();
  if (waiting == nullptr) fail(9, "the hand-over to a live loop was refused");
  const std::string dropped = "http, main thread's message loop is gone, session dropped:";
  if (!logged(dropped + pointer_text(waiting))) fail(10, "no line for the dropped hand-over");
  if (get_http_session_mgr().is_session_valid(waiting)) fail(7, "the dropped session lives on");
  session_context* late = get("/echo", count, 3);
  if (late != nullptr) fail(9, "a request was handed to a dead loop");
  if (fakes::OrbLog::instance().lines_containing(dropped).size() != 2) {
    fail(10, "no line for the refused hand-over");
  }
  std::this_thread::sleep_for(300ms);
  if (calls.load() != 1) fail(8, "a dropped request was answered");
}

}  // namespace

int main(int argc, char** argv) {
  // Registered before any static object of the library exists, so it runs after they all
  // have been destroyed.
  std::atexit(check_no_component_thread);
  if (argc != 3) fail(2, "usage: http_shutdown_child SCENARIO URL");
  base_url = argv[2];
  fakes::OrbLog::instance().debug_enabled = false;
  const std::map<std::string, std::function<void()>> scenarios = {
      {"exit_in_callbacks", exit_in_callbacks},
      {"exit_from_callback", exit_from_callback},
      {"uninit", uninit},
      {"dead_main_loop", dead_main_loop}};
  auto it = scenarios.find(argv[1]);
  if (it == scenarios.end()) fail(2, "no such scenario");
  it->second();
  return 0;
}
