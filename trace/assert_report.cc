/*
 * Reports a failed assertion as one error-level log line, sent when the local stream is destroyed
 * on return.
 */
#include "mevhelp/mevtrace.h"

namespace mevhelp {

void assert_report(const char* file, int line, const char* function, const char* expression) {
  logstream<wchar_t> out(file, line, function, kLogError, L"assert");
  out << file_base_name(file) << "(" << line << "):  " << function << ", ASSERT(" << expression
      << ") failed!";
}

}  // namespace mevhelp
