// ConvertSystemTimeToTime and XmppTimeToSystemTime against glibc timegm on the same calendar
// fields, in the same run. Prints "ratio timegm/ours" for each: above 1 means ours is faster.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "mevhelp/caltime.h"
#include "mevhelp/xmpptime.h"

namespace {

// A spread of valid instants from 1901 to 2100, the same for every benchmark.
const std::vector<SYSTEMTIME>& fields() {
  static const std::vector<SYSTEMTIME> all = [] {
    std::vector<SYSTEMTIME> out;
    std::uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int i = 0; i < 1024; ++i) {
      SYSTEMTIME st{};
      st.wYear = static_cast<std::uint16_t>(1901 + next() % 200);
      st.wMonth = static_cast<std::uint16_t>(1 + next() % 12);
      st.wDay = static_cast<std::uint16_t>(1 + next() % 28);
      st.wHour = static_cast<std::uint16_t>(next() % 24);
      st.wMinute = static_cast<std::uint16_t>(next() % 60);
      st.wSecond = static_cast<std::uint16_t>(next() % 60);
      out.push_back(st);
    }
    return out;
  }();
  return all;
}

const std::vector<TX::CStringT>& texts() {
  static const std::vector<TX::CStringT> all = [] {
    std::vector<TX::CStringT> out;
    for (const SYSTEMTIME& st : fields()) {
      std::string text;
      SystemTimeToXmppTime(st, text, false);
      out.emplace_back(text);
    }
    return out;
  }();
  return all;
}

std::map<std::string, double>& nanoseconds() {
  static std::map<std::string, double> all;
  return all;
}

void record(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fields().size()));
  state.counters["ns_per_item"] =
      benchmark::Counter(static_cast<double>(state.iterations() * fields().size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ConvertSystemTimeToTime(benchmark::State& state) {
  for (auto _ : state) {
    long long sum = 0;
    for (const SYSTEMTIME& st : fields()) sum += ConvertSystemTimeToTime(st);
    benchmark::DoNotOptimize(sum);
  }
  record(state);
}

void BM_XmppTimeToSystemTime(benchmark::State& state) {
  for (auto _ : state) {
    for (const TX::CStringT& text : texts()) {
      SYSTEMTIME st;
      benchmark::DoNotOptimize(XmppTimeToSystemTime(text, &st, false));
      benchmark::DoNotOptimize(st);
    }
  }
  record(state);
}

void BM_Timegm(benchmark::State& state) {
  for (auto _ : state) {
    long long sum = 0;
    for (const SYSTEMTIME& st : fields()) {
      struct tm parts = {};
      parts.tm_year = st.wYear - 1900;
      parts.tm_mon = st.wMonth - 1;
      parts.tm_mday = st.wDay;
      parts.tm_hour = st.wHour;
      parts.tm_min = st.wMinute;
      parts.tm_sec = st.wSecond;
      sum += timegm(&parts);
    }
    benchmark::DoNotOptimize(sum);
  }
  record(state);
}

BENCHMARK(BM_ConvertSystemTimeToTime);
BENCHMARK(BM_XmppTimeToSystemTime);
BENCHMARK(BM_Timegm);

// Collects each run's time per item so that the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        nanoseconds()[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& ns = nanoseconds();
  const auto raw = ns.find("BM_Timegm");
  if (raw == ns.end()) return 0;
  for (const char* ours : {"BM_ConvertSystemTimeToTime", "BM_XmppTimeToSystemTime"}) {
    if (const auto it = ns.find(ours); it != ns.end() && it->second > 0) {
      std::printf("%s: ratio timegm/ours = %.2f (ours/raw = %.3f)\n", ours,
                  raw->second / it->second, it->second / raw->second);
    }
  }
  return 0;
}
