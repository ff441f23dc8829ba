// The cost of a log line against building the same text in a bare std::ostringstream, side by
// side in one run (bench/compare): a debug line that the gate suppresses, and a line emitted
// into a host sink that drops it (the whole road of a line, from the call site's macro to the
// sink, less the sink's own work).
#include <orblogger/orblogger.h>

#include <sstream>
#include <string>

#include "compare/compare.h"
#include "mevhelp/mevtrace.h"

namespace {

void drop_line(void*, int, const char*, int, const char*, const char*) {}

int session_storage;
void* const session = &session_storage;

void bare_line() {
  std::ostringstream line;
  line << "http_session_mgr::OnReceive session " << session << " code " << 200;
  bench::keep(line.str());
}

constexpr int kLines = 100;  // lines per call of each side

}  // namespace

int main() {
  bench::Comparison suppressed;
  suppressed.work = "suppressed debug line vs bare ostringstream line";
  suppressed.unit = "lines";
  suppressed.amount = kLines;
  suppressed.goal = 10.0;
  suppressed.prepare = [] { ORBLogger_setSink(nullptr, nullptr); };  // no debug sink
  suppressed.ours = [] {
    for (int i = 0; i < kLines; ++i) {
      MEV_LOG(mevhelp::kLogDebug) << "http_session_mgr::OnReceive session " << session << " code "
                                  << 200;
    }
  };
  suppressed.raw = [] {
    for (int i = 0; i < kLines; ++i) bare_line();
  };

  // The goal is a time ratio of at most 1.2: a speed ratio of at least 1 / 1.2.
  bench::Comparison emitted;
  emitted.work = "emitted line to a null sink vs bare ostringstream line";
  emitted.unit = "lines";
  emitted.amount = kLines;
  emitted.goal = 1.0 / 1.2;
  emitted.prepare = [] { ORBLogger_setSink(&drop_line, nullptr); };
  emitted.ours = [] {
    for (int i = 0; i < kLines; ++i) {
      MEV_LOG(mevhelp::kLogInfo) << "http_session_mgr::OnReceive session " << session << " code "
                                 << 200;
    }
  };
  emitted.raw = suppressed.raw;

  for (const bench::Comparison* c : {&suppressed, &emitted}) bench::report(bench::compare(*c));
  ORBLogger_setSink(nullptr, nullptr);
  return 0;
}
