// AesCryptoData: the engine's AES-CBC with a Base64 IV, Base64 on the cipher-text side.
#include <krcrypto/krcrypto.h>

#include "crypto/byte_strings.h"
#include "crypto/engine_call.h"
#include "crypto/engine_registry.h"
#include "mevhelp/ciphers.h"

int AesCryptoData(int cryptoId, const std::string& data, const std::string& key,
                  const std::string& ivText, std::string& result, int encrypt) {
  using mevhelp::crypto::base64_of;
  using mevhelp::crypto::bytes_of_base64;
  using mevhelp::crypto::engine_bytes;
  using mevhelp::crypto::engine_length;
  using mevhelp::crypto::EngineBytes;
  using mevhelp::crypto::find_engine;

  IKrCrypto* pCrypto = find_engine(cryptoId);
  if (pCrypto == nullptr) {
    MEV_CRYPTO_ASSERT(pCrypto, "AesCryptoData");
    return kCryptoNoEngine;
  }
  const std::string iv = bytes_of_base64(ivText);
  if (iv.length() != 16) {
    MEV_CRYPTO_ASSERT(iv.length() == 16, "AesCryptoData");
    return kCryptoBadArgument;
  }

  // Encrypt takes raw bytes and gives Base64; decrypt takes Base64 and gives raw bytes.
  const std::string decoded = encrypt != 0 ? std::string() : bytes_of_base64(data);
  const std::string& input = encrypt != 0 ? data : decoded;
  EngineBytes out;
  const int ret =
      pCrypto->AesCryptoData(engine_bytes(input), engine_length(input), engine_bytes(key),
                             engine_length(key), engine_bytes(iv), encrypt, out.ptr(), out.len());
  if (ret != 0) {
    MEV_CRYPTO_ASSERT(ret == 0, "AesCryptoData");
    return ret;
  }
  result = encrypt != 0 ? base64_of(out.bytes()) : out.bytes();
  return 0;
}
