// Side-by-side speed of the library against the raw alternative it wraps, measured in one run.
//
// The two sides run in alternation (ours, raw, raw, ours, ...) in short rounds, so that a
// machine that slows down or speeds up during the run affects both alike; the ratio is the
// median of the per-round ratios. Each benchmark program ends with one line per comparison:
//
//   speed ours/raw = 1.042 (goal ≥ 0.95)
//
// preceded by a line that names the work and both speeds. scripts/bench.sh collects these
// lines into one table. Needs nothing but the standard library, so it builds for every target.
//
//   bench::Comparison c{"XML handler, 20 MB", "MB", 20.0, 0.95};
//   c.ours = [&] { parse_with_handler(doc); };
//   c.raw = [&] { parse_with_expat(doc); };
//   bench::report(bench::compare(c));
#ifndef MEVHELP_BENCH_COMPARE_COMPARE_H_
#define MEVHELP_BENCH_COMPARE_COMPARE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace bench {

struct Comparison {
  std::string work;     // what is measured, for the table ("Base64 encode, 1 MiB, SSSE3")
  std::string unit;     // what one call processes is counted in ("MB", "requests", "calls")
  double amount = 1.0;  // how many units one call of ours or raw processes
  double goal = 1.0;    // the least ours/raw speed ratio that meets the goal
  std::function<void()> ours;
  std::function<void()> raw;
  // Optional: runs before each side's slice, untimed (resets state both sides share).
  std::function<void()> prepare;
};

// A comparison of sides that each process `bytes` bytes a call, counted in MB (10^6 bytes).
inline Comparison in_megabytes(std::string work, std::size_t bytes, double goal,
                               std::function<void()> ours, std::function<void()> raw) {
  Comparison c;
  c.work = std::move(work);
  c.unit = "MB";
  c.amount = static_cast<double>(bytes) / 1e6;
  c.goal = goal;
  c.ours = std::move(ours);
  c.raw = std::move(raw);
  return c;
}

struct Outcome {
  std::string work;
  std::string unit;
  double ours_per_second = 0;  // units per second, median over the rounds
  double raw_per_second = 0;
  double ratio = 0;  // median over the rounds of ours/raw speed
  double goal = 0;
  bool met() const { return ratio >= goal; }
};

// Rounds and the least time of one side in one round. The environment may change them:
// BENCH_ROUNDS (default 11) and BENCH_SLICE_MS (default 200).
struct Schedule {
  int rounds = 11;
  double slice_seconds = 0.2;
  static Schedule from_environment();
};

Outcome compare(const Comparison& comparison,
                const Schedule& schedule = Schedule::from_environment());

// Prints the work line and the "speed ours/raw = X (goal ≥ Y)" line.
void report(const Outcome& outcome);

// Keeps the compiler from dropping a computation whose result is otherwise unused.
template <class T>
inline void keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

}  // namespace bench

#endif  // MEVHELP_BENCH_COMPARE_COMPARE_H_
