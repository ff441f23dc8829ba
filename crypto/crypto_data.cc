// CryptoData and CryptoDataBase64: the engine's data cipher on caller buffers and strings.
#include <krcrypto/krcrypto.h>

#include <cstring>

#include "crypto/byte_strings.h"
#include "crypto/engine_call.h"
#include "mevhelp/ciphers.h"

namespace crypto = mevhelp::crypto;

namespace {

constexpr crypto::CallSite kCryptoData{"CryptoData", "CryptoData return "};
constexpr crypto::CallSite kCryptoDataBase64{"CryptoDataBase64", "CryptoData return "};

// The string cipher step of both CryptoDataBase64 forms. Sets `result` to the engine's
// output and `filled` to true only when the engine succeeded with an output; otherwise
// `result` stays as it was.
int crypt_string(int cryptoId, const std::string& data, const std::string& key, int direction,
                 std::string& result, bool& filled) {
  filled = false;
  return crypto::with_engine(cryptoId, kCryptoDataBase64, [&](crypto::FoundEngine& engine) {
    const crypto::EngineInput in(data);
    const crypto::EngineInput key_in(key);
    crypto::EngineBytes out;
    const int code = engine.run(&IKrCrypto::CryptoData, in.bytes(), in.length(), key_in.bytes(),
                                key_in.length(), direction, out.ptr(), out.len(), 0);
    if (code != 0 || out.is_null()) return crypto::Outcome::failure(code);
    result = out.bytes();
    filled = true;
    return crypto::Outcome::success();
  });
}

// Encrypts raw `data` into Base64 `result`. `result` is re-encoded only when the cipher step
// filled it: re-encoding its earlier content after a failure would hand the caller text that
// looks like a valid result.
int encrypt_to_base64(int cryptoId, const std::string& data, const std::string& key, int direction,
                      std::string& result) {
  std::string sealed;
  bool filled = false;
  const int code = crypt_string(cryptoId, data, key, direction, sealed, filled);
  if (filled) result = crypto::base64_of(sealed);
  return code;
}

}  // namespace

int CryptoData(int cryptoId, unsigned char* const input, int inputLen, const std::string& key,
               unsigned char* output, int& outputLen, bool encrypt) {
  return crypto::with_engine(cryptoId, kCryptoData, [&](crypto::FoundEngine& engine) {
    if (output == nullptr || input == nullptr || inputLen <= 0) {
      return crypto::Outcome::unreported(kCryptoBadArgument);
    }
    const crypto::EngineInput key_in(key);
    crypto::EngineBytes out;
    const int code = engine.run(&IKrCrypto::CryptoData, input, inputLen, key_in.bytes(),
                                key_in.length(), encrypt ? 1 : 0, out.ptr(), out.len(), 0);
    if (code != 0 || out.is_null()) return crypto::Outcome::failure(code);
    if (out.length() > outputLen) return crypto::Outcome::unreported(kCryptoBufferTooSmall);
    // A negative length from a broken engine copies nothing.
    const int length = out.length() > 0 ? out.length() : 0;
    if (length > 0) std::memcpy(output, out.data(), static_cast<std::size_t>(length));
    outputLen = length;
    return crypto::Outcome::success();
  });
}

int CryptoDataBase64(int cryptoId, const std::string& data, const std::string& key,
                     std::string& result, int encrypt) {
  if (encrypt != 0) return encrypt_to_base64(cryptoId, data, key, 1, result);
  bool filled = false;
  return crypt_string(cryptoId, crypto::bytes_of_base64(data), key, 0, result, filled);
}

int CryptoDataBase64(int cryptoId, const TX::CStringT& data, const std::string& key,
                     TX::CStringT& result, int encrypt) {
  if (encrypt != 0) return encrypt_to_base64(cryptoId, data, key, encrypt, result);
  bool filled = false;
  return crypt_string(cryptoId, crypto::bytes_of_whole_base64(data), key, 0, result, filled);
}
