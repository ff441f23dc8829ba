/*
 * Writes the two kinds of crypto log entry, an error-level result line and an assertion report,
 * both under kCryptoLogFile.
 */
#include "crypto/engine_call.h"

#include "mevhelp/mevtrace.h"

namespace mevhelp::crypto {

void write_result_line(int line, const char* function, const char* literal, int code) {
  logstream<wchar_t> out(kCryptoLogFile, line, function, kLogError, L"/pki/");
  out << literal << code;
}

void write_assert_report(int line, const char* function, const char* expression) {
  assert_report(kCryptoLogFile, line, function, expression);
}

}  // namespace mevhelp::crypto
