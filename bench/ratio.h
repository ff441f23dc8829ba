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
  // Every repetition of a benchmark counts (also with --benchmark_repetitions, whatever is
  // printed); the time of a benchmark is the mean over its repetitions.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      Sum& sum = times_[run.run_name.str()];
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !sum.from_mean) {
        sum.total += run.GetAdjustedRealTime();
        ++sum.count;
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
        sum = Sum{run.GetAdjustedRealTime(), 1, true};  // only aggregates may be reported
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double time_of(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() || it->second.count == 0 ? 0.0 : it->second.total / it->second.count;
  }

 private:
  struct Sum {
    double total = 0;
    int count = 0;
    bool from_mean = false;
  };
  std::map<std::string, Sum> times_;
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
