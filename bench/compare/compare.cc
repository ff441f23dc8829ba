/*
 * Times two callables in alternating slices and reduces the rounds to medians. compare warms up
 * both sides, then has calls_per_second time each one once a round; report prints the outcome. The
 * schedule comes from the environment unless the caller passes one.
 */
#include "compare/compare.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Calls `side` until at least `seconds` have passed; returns calls per second.
double calls_per_second(const std::function<void()>& side, const std::function<void()>& prepare,
                        double seconds) {
  long calls = 0;
  double elapsed = 0;
  while (elapsed < seconds) {
    // Runs before every call, outside the timed span, so its cost never enters the speed.
    if (prepare) prepare();
    const Clock::time_point start = Clock::now();
    side();
    elapsed += std::chrono::duration<double>(Clock::now() - start).count();
    ++calls;
  }
  return elapsed > 0 ? calls / elapsed : 0;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // An even count averages the middle two: 1, 2, 4, 9 gives 3.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int environment_number(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  const int value = std::atoi(text);
  // Zero, negative and non-numeric text fall back too, so a slice never has zero length.
  return value > 0 ? value : fallback;
}

}  // namespace

Schedule Schedule::from_environment() {
  Schedule s;
  s.rounds = environment_number("BENCH_ROUNDS", s.rounds);
  s.slice_seconds = environment_number("BENCH_SLICE_MS", 200) / 1000.0;
  return s;
}

Outcome compare(const Comparison& c, const Schedule& schedule) {
  // One untimed call of each side first: caches, lazily built tables and connections.
  if (c.prepare) c.prepare();
  c.ours();
  if (c.prepare) c.prepare();
  c.raw();

  std::vector<double> ours, raw, ratios;
  for (int round = 0; round < schedule.rounds; ++round) {
    double o, r;
    // Swapping the order each round keeps either side from always running second.
    if (round % 2 == 0) {
      o = calls_per_second(c.ours, c.prepare, schedule.slice_seconds);
      r = calls_per_second(c.raw, c.prepare, schedule.slice_seconds);
    } else {
      r = calls_per_second(c.raw, c.prepare, schedule.slice_seconds);
      o = calls_per_second(c.ours, c.prepare, schedule.slice_seconds);
    }
    ours.push_back(o * c.amount);
    raw.push_back(r * c.amount);
    // Dividing within the round cancels drift between rounds, so the final ratio can differ from
    // the quotient of the two medians.
    if (r > 0) ratios.push_back(o / r);
  }
  Outcome out;
  out.work = c.work;
  out.unit = c.unit;
  out.ours_per_second = median(ours);
  out.raw_per_second = median(raw);
  out.ratio = median(ratios);
  out.goal = c.goal;
  return out;
}

void report(const Outcome& o) {
  std::printf("work: %s | ours %.4g %s/s | raw %.4g %s/s\n", o.work.c_str(), o.ours_per_second,
              o.unit.c_str(), o.raw_per_second, o.unit.c_str());
  std::printf("speed ours/raw = %.3f (goal \xE2\x89\xA5 %.4g)\n", o.ratio, o.goal);
  std::fflush(stdout);
}

}  // namespace bench
