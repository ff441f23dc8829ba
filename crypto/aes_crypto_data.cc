// AesCryptoData: the engine's AES-CBC with a Base64 IV, Base64 on the cipher-text side.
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
using mevhelp::crypto::FoundEngine;
using mevhelp::crypto::MissingEngine;
using mevhelp::crypto::Outcome;

constexpr CallSite kAesCryptoData{"AesCryptoData", nullptr, Bracket::kNone, MissingEngine::kAssert};
constexpr std::size_t kIvSize = 16;

}  // namespace

int AesCryptoData(int cryptoId, const std::string& data, const std::string& key,
                  const std::string& ivText, std::string& result, int encrypt) {
  return mevhelp::crypto::with_engine(cryptoId, kAesCryptoData, [&](FoundEngine& engine) {
    const std::string iv = bytes_of_base64(ivText);
    if (iv.size() != kIvSize) {
      mevhelp::crypto::report_assertion(kAesCryptoData, "iv.length() == 16");
      return Outcome::unreported(kCryptoBadArgument);
    }
    // Encrypt takes raw bytes and gives Base64; decrypt takes Base64 and gives raw bytes.
    const std::string decoded = encrypt != 0 ? std::string() : bytes_of_base64(data);
    const std::string& input = encrypt != 0 ? data : decoded;
    EngineBytes out;
    const int code = engine.run(&IKrCrypto::AesCryptoData, engine_bytes(input),
                                engine_length(input), engine_bytes(key), engine_length(key),
                                engine_bytes(iv), encrypt, out.ptr(), out.len());
    if (code != 0) return Outcome::failure(code);
    result = encrypt != 0 ? base64_of(out.bytes()) : out.bytes();
    return Outcome::success();
  });
}
