// AesCryptoData: the engine's AES-CBC with a Base64 IV, Base64 on the cipher-text side.
#include <krcrypto/krcrypto.h>

#include "crypto/byte_strings.h"
#include "crypto/engine_call.h"
#include "mevhelp/ciphers.h"

namespace crypto = mevhelp::crypto;

namespace {

constexpr crypto::CallSite kAesCryptoData{"AesCryptoData", nullptr, crypto::Bracket::kNone,
                                          crypto::MissingEngine::kAssert};
constexpr std::size_t kIvSize = 16;

}  // namespace

// `result` is assigned only after the engine returns 0, so on a bad IV or an engine error the
// caller's string keeps its old content.
int AesCryptoData(int cryptoId, const std::string& data, const std::string& key,
                  const std::string& ivText, std::string& result, int encrypt) {
  return crypto::with_engine(cryptoId, kAesCryptoData, [&](crypto::FoundEngine& engine) {
    const std::string iv = crypto::bytes_of_base64(ivText);
    // The length is tested after decoding, so a 16-byte IV arrives as 24 Base64 characters ending
    // in "==". The engine call below passes the IV as a bare pointer without a length, so this is
    // the one place its size is checked.
    if (iv.size() != kIvSize) {
      crypto::report_assertion(kAesCryptoData, "iv.length() == 16");
      return crypto::Outcome::unreported(kCryptoBadArgument);
    }
    // Encrypt takes raw bytes and gives Base64; decrypt takes Base64 and gives raw bytes.
    const std::string decoded = encrypt != 0 ? std::string() : crypto::bytes_of_base64(data);
    // Binding a reference avoids copying the plain text; `decoded` is a named local so that the
    // decoded bytes outlive the engine call.
    const std::string& input = encrypt != 0 ? data : decoded;
    const crypto::EngineInput in(input);
    const crypto::EngineInput key_in(key);
    crypto::EngineBytes out;
    const int code = engine.run(&IKrCrypto::AesCryptoData, in.bytes(), in.length(), key_in.bytes(),
                                key_in.length(), reinterpret_cast<const unsigned char*>(iv.data()),
                                encrypt, out.ptr(), out.len());
    if (code != 0) return crypto::Outcome::failure(code);
    result = encrypt != 0 ? crypto::base64_of(out.bytes()) : out.bytes();
    return crypto::Outcome::success();
  });
}
