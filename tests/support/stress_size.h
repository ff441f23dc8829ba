// How much the stress suites do: MEVHELP_STRESS_REQUESTS sets the requests per thread
// (default 500).
#ifndef MEVHELP_TESTS_SUPPORT_STRESS_SIZE_H_
#define MEVHELP_TESTS_SUPPORT_STRESS_SIZE_H_

#include <cstdlib>

namespace testing_support {

inline int stress_requests_per_thread() {
  const char* text = std::getenv("MEVHELP_STRESS_REQUESTS");
  const int n = text != nullptr ? std::atoi(text) : 0;
  return n > 0 ? n : 500;
}

}  // namespace testing_support

#endif  // MEVHELP_TESTS_SUPPORT_STRESS_SIZE_H_
