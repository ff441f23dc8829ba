// RsaSign and RsaVerify: RSA signatures over SHA-256 digests, Base64 at the interface.
#include <krcrypto/krcrypto.h>

#include "crypto/byte_strings.h"
#include "crypto/engine_call.h"
#include "crypto/engine_registry.h"
#include "mevhelp/ciphers.h"

using mevhelp::crypto::base64_of;
using mevhelp::crypto::bytes_of_base64;
using mevhelp::crypto::engine_bytes;
using mevhelp::crypto::engine_length;
using mevhelp::crypto::EngineBytes;
using mevhelp::crypto::EngineText;
using mevhelp::crypto::EngineUse;
using mevhelp::crypto::find_engine;

int RsaSign(int cryptoId, const std::string& data, std::string& signature) {
  IKrCrypto* pCrypto = find_engine(cryptoId);
  if (pCrypto == nullptr) {
    MEV_CRYPTO_ASSERT(pCrypto, "RsaSign");
    return kCryptoNoEngine;
  }
  std::string digest;
  int ret = DgstSHA256(data, digest);
  if (ret != 0) {
    MEV_CRYPTO_ASSERT(ret == 0, "RsaSign");
    return ret;
  }
  const std::string digest_text = base64_of(digest);

  EngineBytes out;
  {
    EngineUse use(pCrypto);
    ret = pCrypto->RsaSign(digest_text.c_str(), engine_length(digest_text), out.ptr(), out.len());
  }
  if (ret != 0) {
    MEV_CRYPTO_ASSERT(ret == 0, "RsaSign");
    return ret;
  }
  signature = base64_of(out.bytes());
  return 0;
}

int RsaVerify(int cryptoId, const std::string& signature, const std::string& textA,
              const std::string& textB, std::string& signedContent) {
  IKrCrypto* pCrypto = find_engine(cryptoId);
  if (pCrypto == nullptr) {
    MEV_CRYPTO_ASSERT(pCrypto, "RsaVerify");
    return kCryptoNoEngine;
  }
  const std::string signature_bytes = bytes_of_base64(signature);
  EngineText out;
  const int ret = pCrypto->RsaVerify(engine_bytes(signature_bytes), engine_length(signature_bytes),
                                     textA.c_str(), textB.c_str(), out.ptr(), out.len());
  // The engine's code is the verdict: nothing is compared here.
  if (ret != 0) {
    MEV_CRYPTO_ASSERT(ret == 0, "RsaVerify");
    return ret;
  }
  const std::string content_text = out.bytes();
  out.release();
  signedContent = bytes_of_base64(content_text);
  return 0;
}
