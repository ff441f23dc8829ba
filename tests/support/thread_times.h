// The processor time each thread of this process has used so far, summed by thread name
// (Linux: /proc/self/task). For tests and benchmarks that check where time goes.
#ifndef MEVHELP_TESTS_SUPPORT_THREAD_TIMES_H_
#define MEVHELP_TESTS_SUPPORT_THREAD_TIMES_H_

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace testing_support {

inline std::map<std::string, std::chrono::nanoseconds> thread_times() {
  std::map<std::string, std::chrono::nanoseconds> times;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm"), stat(task.path() / "schedstat");
    std::string name;
    long long on_cpu = 0;
    std::getline(comm, name);
    stat >> on_cpu;
    times[name] += std::chrono::nanoseconds(on_cpu);
  }
  return times;
}

}  // namespace testing_support

#endif  // MEVHELP_TESTS_SUPPORT_THREAD_TIMES_H_
