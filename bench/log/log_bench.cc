// The cost of a log line: one that the debug gate suppresses and one emitted into a sink that
// drops it, against building the same text in a bare std::ostringstream.
#include <orblogger/orblogger.h>

#include <sstream>

#include "mevhelp/mevtrace.h"
#include "ratio.h"

namespace {

void drop_line(void*, int, const char*, int, const char*, const char*) {}

int session_storage;
void* const session = &session_storage;

void BM_SuppressedDebugLine(benchmark::State& state) {
  ORBLogger_setSink(nullptr, nullptr);  // the default sinks take no debug lines
  for (auto _ : state) {
    MEV_LOG(mevhelp::kLogDebug) << "http_session_mgr::OnReceive session " << session << " code " << 200;
  }
}

void BM_EmittedLineNullSink(benchmark::State& state) {
  ORBLogger_setSink(&drop_line, nullptr);
  for (auto _ : state) {
    MEV_LOG(mevhelp::kLogInfo) << "http_session_mgr::OnReceive session " << session << " code " << 200;
  }
  ORBLogger_setSink(nullptr, nullptr);
}

void BM_BareOstringstream(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream line;
    line << "http_session_mgr::OnReceive session " << session << " code " << 200;
    benchmark::DoNotOptimize(line.str());
  }
}

BENCHMARK(BM_SuppressedDebugLine);
BENCHMARK(BM_EmittedLineNullSink);
BENCHMARK(BM_BareOstringstream);

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(argc, argv,
                                {{"BM_SuppressedDebugLine", "BM_BareOstringstream"},
                                 {"BM_EmittedLineNullSink", "BM_BareOstringstream"}});
}
