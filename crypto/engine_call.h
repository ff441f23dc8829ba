// The one path by which the crypto wrappers reach an engine.
//
// with_engine looks up the engine of the caller's id (without ever making one); when there is
// none it writes what the call site asks for and returns kCryptoNoEngine, running nothing.
// Otherwise it runs the wrapper's step, which gets the engine as a FoundEngine, and writes the
// site's failure report when the step's Outcome asks for it. FoundEngine::run calls one engine
// operation, inside BeginUse/EndUse when the site is bracketed. Log lines name the line of the
// with_engine call.
//
//   constexpr CallSite kRsaSign{"RsaSign", nullptr, Bracket::kUse, MissingEngine::kAssert};
//
//   return with_engine(cryptoId, kRsaSign, [&](FoundEngine& engine) {
//     const EngineInput digest(text);
//     EngineBytes out;
//     const int code = engine.run(&IKrCrypto::RsaSign, digest.text(), digest.length(),
//                                 out.ptr(), out.len());
//     if (code != 0) return Outcome::failure(code);   // the assertion report "ret == 0"
//     signature = base64_of(out.bytes());
//     return Outcome::success();
//   });
//
// without_engine is the same for the functions that call krcrypto directly. In both, a step
// that meets an input the engine cannot take (InputTooLarge, byte_strings.h) ends with
// kCryptoBadArgument and the line of report_too_large.
#ifndef MEVHELP_CRYPTO_ENGINE_CALL_H_
#define MEVHELP_CRYPTO_ENGINE_CALL_H_

#include <utility>

#include "crypto/byte_strings.h"
#include "crypto/call_site.h"
#include "crypto/engine_output.h"
#include "crypto/engine_registry.h"
#include "mevhelp/ikrcrypto.h"
#include "mevhelp/lumcrypto.h"

namespace mevhelp::crypto {

class FoundEngine {
 public:
  FoundEngine(IKrCrypto& engine, Bracket bracket) : engine_(engine), bracket_(bracket) {}
  FoundEngine(const FoundEngine&) = delete;
  FoundEngine& operator=(const FoundEngine&) = delete;

  // Calls `operation` on the engine with `args`; with the bracket, EndUse follows whatever the
  // operation returned.
  template <class... Params, class... Args>
  int run(int (IKrCrypto::*operation)(Params...), Args&&... args) {
    if (bracket_ == Bracket::kNone) return (engine_.*operation)(std::forward<Args>(args)...);
    engine_.BeginUse();
    struct EndUse {
      IKrCrypto& engine;
      ~EndUse() { engine.EndUse(); }
    } end_use{engine_};
    return (engine_.*operation)(std::forward<Args>(args)...);
  }

 private:
  IKrCrypto& engine_;
  Bracket bracket_;
};

// `step(FoundEngine&)` returns an Outcome.
template <class Step>
int with_engine(int crypto_id, const CallSite& site, Step&& step, int line = __builtin_LINE()) {
  IKrCrypto* engine = engine_registry().find(crypto_id);
  if (engine == nullptr) return report_missing_engine(site, line);
  FoundEngine found(*engine, site.bracket);
  try {
    return finish(site, step(found), line);
  } catch (const InputTooLarge& refused) {
    return report_too_large(site, refused.size, line);
  }
}

// `step()` returns an Outcome.
template <class Step>
int without_engine(const CallSite& site, Step&& step, int line = __builtin_LINE()) {
  try {
    return finish(site, step(), line);
  } catch (const InputTooLarge& refused) {
    return report_too_large(site, refused.size, line);
  }
}

}  // namespace mevhelp::crypto

#endif  // MEVHELP_CRYPTO_ENGINE_CALL_H_
