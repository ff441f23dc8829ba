// RsaSign and RsaVerify: RSA signatures over SHA-256 digests, Base64 at the interface.
#include <krcrypto/krcrypto.h>

#include "crypto/byte_strings.h"
#include "crypto/engine_call.h"
#include "mevhelp/ciphers.h"

namespace {

using mevhelp::crypto::base64_of;
using mevhelp::crypto::Bracket;
using mevhelp::crypto::bytes_of_base64;
using mevhelp::crypto::CallSite;
using mevhelp::crypto::engine_bytes;
using mevhelp::crypto::engine_length;
using mevhelp::crypto::EngineBytes;
using mevhelp::crypto::EngineText;
using mevhelp::crypto::FoundEngine;
using mevhelp::crypto::MissingEngine;
using mevhelp::crypto::Outcome;
using mevhelp::crypto::with_engine;

constexpr CallSite kRsaSign{"RsaSign", nullptr, Bracket::kUse, MissingEngine::kAssert};
constexpr CallSite kRsaVerify{"RsaVerify", nullptr, Bracket::kNone, MissingEngine::kAssert};

}  // namespace

int RsaSign(int cryptoId, const std::string& data, std::string& signature) {
  return with_engine(cryptoId, kRsaSign, [&](FoundEngine& engine) {
    std::string digest;
    if (const int code = DgstSHA256(data, digest); code != 0) return Outcome::failure(code);
    const std::string digest_text = base64_of(digest);
    EngineBytes out;
    const int code = engine.run(&IKrCrypto::RsaSign, digest_text.c_str(),
                                engine_length(digest_text), out.ptr(), out.len());
    if (code != 0) return Outcome::failure(code);
    signature = base64_of(out.bytes());
    return Outcome::success();
  });
}

int RsaVerify(int cryptoId, const std::string& signature, const std::string& textA,
              const std::string& textB, std::string& signedContent) {
  return with_engine(cryptoId, kRsaVerify, [&](FoundEngine& engine) {
    const std::string signature_bytes = bytes_of_base64(signature);
    EngineText out;
    const int code = engine.run(&IKrCrypto::RsaVerify, engine_bytes(signature_bytes),
                                engine_length(signature_bytes), textA.c_str(), textB.c_str(),
                                out.ptr(), out.len());
    // The engine's code is the verdict: nothing is compared here.
    if (code != 0) return Outcome::failure(code);
    const std::string content_text = out.bytes();
    out.release();
    signedContent = bytes_of_base64(content_text);
    return Outcome::success();
  });
}
