#include "crypto/call_site.h"

#include "mevhelp/lumcrypto.h"
#include "mevhelp/mevtrace.h"

namespace mevhelp::crypto {
namespace {

constexpr char kLogFile[] = "lumcrypto";
constexpr char kNoEngineExpression[] = "pCrypto";
constexpr char kFailedExpression[] = "ret == 0";

}  // namespace

void report_failure(const CallSite& site, int code, std::source_location where) {
  if (site.result_literal == nullptr) {
    report_assertion(site, kFailedExpression, where);
    return;
  }
  logstream<wchar_t> out(kLogFile, static_cast<int>(where.line()), site.function, kLogError,
                         L"/pki/");
  out << site.result_literal << code;
}

void report_assertion(const CallSite& site, const char* expression, std::source_location where) {
  assert_report(kLogFile, static_cast<int>(where.line()), site.function, expression);
}

int report_missing_engine(const CallSite& site, std::source_location where) {
  switch (site.missing) {
    case MissingEngine::kQuiet:
      break;
    case MissingEngine::kAssert:
      report_assertion(site, kNoEngineExpression, where);
      break;
    case MissingEngine::kFailure:
      report_failure(site, kCryptoNoEngine, where);
      break;
  }
  return kCryptoNoEngine;
}

int finish(const CallSite& site, Outcome outcome, std::source_location where) {
  if (outcome.reported()) report_failure(site, outcome.code(), where);
  return outcome.code();
}

}  // namespace mevhelp::crypto
