/*
 * Turns the end of a crypto wrapper's step into log output and a return code. A missing engine, a
 * reported outcome and an oversized input each have their own entry point. The first two can both
 * end in report_failure, which picks the form of the report from the site's literal.
 */
#include "crypto/call_site.h"

#include <climits>

#include "mevhelp/lumcrypto.h"
#include "mevhelp/mevtrace.h"

namespace mevhelp::crypto {
namespace {

constexpr char kLogFile[] = "lumcrypto";
constexpr char kNoEngineExpression[] = "pCrypto";
constexpr char kFailedExpression[] = "ret == 0";

}  // namespace

void report_failure(const CallSite& site, int code, int line) {
  // The assertion report carries no code, so for such a site the number survives only in the
  // wrapper's return value.
  if (site.result_literal == nullptr) {
    report_assertion(site, kFailedExpression, line);
    return;
  }
  logstream<wchar_t> out(kLogFile, line, site.function, kLogError, L"/pki/");
  out << site.result_literal << code;
}

void report_assertion(const CallSite& site, const char* expression, int line) {
  assert_report(kLogFile, line, site.function, expression);
}

int report_missing_engine(const CallSite& site, int line) {
  switch (site.missing) {
    case MissingEngine::kQuiet:
      break;
    case MissingEngine::kAssert:
      report_assertion(site, kNoEngineExpression, line);
      break;
    case MissingEngine::kFailure:
      report_failure(site, kCryptoNoEngine, line);
      break;
  }
  return kCryptoNoEngine;
}

int finish(const CallSite& site, Outcome outcome, int line) {
  // Report and code are independent: failure(0) writes a report and still returns 0, while
  // unreported(code) returns its code in silence.
  if (outcome.reported()) report_failure(site, outcome.code(), line);
  return outcome.code();
}

int report_too_large(const CallSite& site, std::size_t size, int line) {
  logstream<wchar_t> out(kLogFile, line, site.function, kLogError, L"/pki/");
  out << site.function << " refused an input of " << size << " bytes: the engine takes at most "
      << INT_MAX;
  return kCryptoBadArgument;
}

}  // namespace mevhelp::crypto
