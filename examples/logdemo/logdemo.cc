// Shows the library's log lines and an assertion report, routed to the host's own sink.
// With --debug the "orb.lumkit" logger's debug lines are shown too.
#include <orblogger/orblogger.h>

#include <cstdio>
#include <cstring>

#include "mevhelp/mevtrace.h"

namespace {

const char* level_name(int orb_level) {
  switch (orb_level) {
    case ORBLogLevel_Error:
      return "error";
    case ORBLogLevel_Warning:
      return "warning";
    case ORBLogLevel_Info:
      return "info";
    default:
      return "debug";
  }
}

struct Sink {
  bool debug = false;
  int lines = 0;
};

void print_line(void* context, int orb_level, const char* file, int line, const char* function,
                const char* message) {
  auto* sink = static_cast<Sink*>(context);
  // The library wants debug lines (it puts its logger at debug on every line); a host that
  // does not show them drops them in its sink.
  if (orb_level == ORBLogLevel_Debug && !sink->debug) return;
  ++sink->lines;
  const char* base = std::strrchr(file, '/');
  std::printf("  [%-7s] %s:%d %s: %s\n", level_name(orb_level), base ? base + 1 : file, line,
              function, message);
}

void open_session(int id) {
  MEV_LOG(mevhelp::kLogDebug) << "enter, session " << id;
  MEV_LOG(mevhelp::kLogInfo) << "session " << id << " opened";
  MEV_ASSERT(id > 0);
  MEV_LOG(mevhelp::kLogDebug) << "leave";
}

}  // namespace

int main(int argc, char** argv) {
  Sink sink;
  sink.debug = argc > 1 && std::strcmp(argv[1], "--debug") == 0;
  ORBLogger_setSink(&print_line, &sink);
  std::printf("logdemo: library log lines as the host's sink receives them%s\n",
              sink.debug ? " (with debug lines)" : "");
  open_session(7);
  open_session(0);  // fails the check: one assertion report, and the program goes on
  MEV_LOG(mevhelp::kLogWarning) << "cache almost full: " << 97 << "%";
  MEV_LOG(mevhelp::kLogError) << "request failed with code " << 404;
  ORBLogger_setSink(nullptr, nullptr);
  std::printf("logdemo: %d lines received\n", sink.lines);
  return sink.lines > 0 ? 0 : 1;
}
