// How one crypto wrapper reports: the function its log lines name, whether its engine operation
// runs inside BeginUse/EndUse, what a missing engine gives in the log, and how a failure is
// written: a result line "<literal><code>" at error level tagged "/pki/", or the assertion
// report on "ret == 0". Every line names the file "lumcrypto".
//
//   constexpr CallSite kVerifyCertificate{"VerifyCertificate", "VerifyCertificate return ",
//                                         Bracket::kUse, MissingEngine::kFailure};
//   report_failure(kVerifyCertificate, 7);   // "@/pki/: VerifyCertificate return 7"
//
// Reports name the caller's line: `line` defaults to it (__builtin_LINE, which GCC and Clang
// both give, where std::source_location is not yet there for every compiler we build with).
//
// A wrapper's step ends in an Outcome: the code the wrapper returns, and whether the site's
// failure report is written for it (engine failures are; the library's own refusals such as
// kCryptoBadArgument are not).
#ifndef MEVHELP_CRYPTO_CALL_SITE_H_
#define MEVHELP_CRYPTO_CALL_SITE_H_

#include <cstddef>

namespace mevhelp::crypto {

// Whether the engine operation runs inside a BeginUse/EndUse bracket.
enum class Bracket { kNone, kUse };

// What the log shows when no engine is registered under the caller's id.
enum class MissingEngine {
  kQuiet,    // nothing
  kAssert,   // the assertion report on "pCrypto"
  kFailure,  // the site's failure report with kCryptoNoEngine
};

struct CallSite {
  const char* function = nullptr;
  // The result line's literal, ending in a blank; null for the assertion report "ret == 0".
  const char* result_literal = nullptr;
  Bracket bracket = Bracket::kNone;
  MissingEngine missing = MissingEngine::kQuiet;
};

class Outcome {
 public:
  static Outcome success() { return Outcome(0, false); }
  // A failure that the site reports (also code 0, for an engine that succeeded without output).
  static Outcome failure(int code) { return Outcome(code, true); }
  // A code returned without a log line.
  static Outcome unreported(int code) { return Outcome(code, false); }

  int code() const { return code_; }
  bool reported() const { return reported_; }

 private:
  Outcome(int code, bool reported) : code_(code), reported_(reported) {}
  int code_;
  bool reported_;
};

// The site's failure report for `code`, naming `line`.
void report_failure(const CallSite& site, int code, int line = __builtin_LINE());

// The assertion report on `expression` for the site's function.
void report_assertion(const CallSite& site, const char* expression, int line = __builtin_LINE());

// What the site writes when there is no engine; returns kCryptoNoEngine.
int report_missing_engine(const CallSite& site, int line = __builtin_LINE());

// Writes the site's failure report when the outcome asks for it; returns its code.
int finish(const CallSite& site, Outcome outcome, int line = __builtin_LINE());

// The error line for an input of `size` bytes that the engine cannot take (tagged "/pki/",
// naming the site's function); returns kCryptoBadArgument.
int report_too_large(const CallSite& site, std::size_t size, int line = __builtin_LINE());

}  // namespace mevhelp::crypto

#endif  // MEVHELP_CRYPTO_CALL_SITE_H_
