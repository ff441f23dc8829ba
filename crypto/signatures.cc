// RsaSign and RsaVerify: RSA signatures over SHA-256 digests, Base64 at the interface.
#include <krcrypto/krcrypto.h>

#include "crypto/byte_strings.h"
#include "crypto/engine_call.h"
#include "mevhelp/ciphers.h"

namespace crypto = mevhelp::crypto;

namespace {

constexpr crypto::CallSite kRsaSign{"RsaSign", nullptr, crypto::Bracket::kUse,
                                    crypto::MissingEngine::kAssert};
constexpr crypto::CallSite kRsaVerify{"RsaVerify", nullptr, crypto::Bracket::kNone,
                                      crypto::MissingEngine::kAssert};

}  // namespace

// The engine signs the Base64 text of the digest, not the data or the raw digest, so whoever
// checks the signature must expect that text as the signed content. The signature is written only
// when both the digest and the engine succeed.
int RsaSign(int cryptoId, const std::string& data, std::string& signature) {
  return crypto::with_engine(cryptoId, kRsaSign, [&](crypto::FoundEngine& engine) {
    std::string digest;
    // A digest error is returned with its own code, before the engine is asked to sign.
    if (const int code = DgstSHA256(data, digest); code != 0) return crypto::Outcome::failure(code);
    const std::string digest_text = crypto::base64_of(digest);
    const crypto::EngineInput digest_in(digest_text);
    crypto::EngineBytes out;
    const int code =
        engine.run(&IKrCrypto::RsaSign, digest_in.text(), digest_in.length(), out.ptr(), out.len());
    if (code != 0) return crypto::Outcome::failure(code);
    signature = crypto::base64_of(out.bytes());
    return crypto::Outcome::success();
  });
}

// The original data is not a parameter, so a result of 0 says nothing about which data was signed.
// If the engine hands back the text that RsaSign gave it, signedContent is the digest from
// DgstSHA256, and the caller has to compare it with the digest of its own data.
int RsaVerify(int cryptoId, const std::string& signature, const std::string& textA,
              const std::string& textB, std::string& signedContent) {
  return crypto::with_engine(cryptoId, kRsaVerify, [&](crypto::FoundEngine& engine) {
    const std::string signature_bytes = crypto::bytes_of_base64(signature);
    const crypto::EngineInput in(signature_bytes);
    crypto::EngineText out;
    const int code = engine.run(&IKrCrypto::RsaVerify, in.bytes(), in.length(), textA.c_str(),
                                textB.c_str(), out.ptr(), out.len());
    // The engine's code is the verdict: nothing is compared here.
    if (code != 0) return crypto::Outcome::failure(code);
    const std::string content_text = out.bytes();
    out.release();
    signedContent = crypto::bytes_of_base64(content_text);
    return crypto::Outcome::success();
  });
}
