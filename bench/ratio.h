// Runs the registered benchmarks and prints, after the usual table, the ratio of each pair
// "ours / raw" of mean times, so that a noisy machine still gives a comparable figure.
//
//   int main(int argc, char** argv) {
//     return bench::run_with_ratios(argc, argv, {{"BM_Ours", "BM_Raw"}});
//   }
#ifndef MEVHELP_BENCH_RATIO_H_
#define MEVHELP_BENCH_RATIO_H_

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        seconds_per_iteration_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double time_of(const std::string& name) const {
    auto it = seconds_per_iteration_.find(name);
    return it == seconds_per_iteration_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> seconds_per_iteration_;
};

// Each pair names two benchmarks (with their arguments, as printed: "BM_Encode/65536").
// The printed ratio is time(first) / time(second): below 1 means the first is faster.
inline int run_with_ratios(int argc, char** argv,
                           const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [ours, raw] : pairs) {
    const double a = reporter.time_of(ours), b = reporter.time_of(raw);
    if (a > 0 && b > 0) std::printf("ratio %s / %s = %.3f\n", ours.c_str(), raw.c_str(), a / b);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench

#endif  // MEVHELP_BENCH_RATIO_H_
