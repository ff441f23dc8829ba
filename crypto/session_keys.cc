// Session keys: made by krcrypto, wrapped and unwrapped by the engine of a cryptoId.
#include "mevhelp/session_keys.h"

#include <krcrypto/krcrypto.h>

#include "crypto/byte_strings.h"
#include "crypto/engine_call.h"
#include "crypto/engine_registry.h"

namespace {

using mevhelp::crypto::base64_of;
using mevhelp::crypto::bytes_of_base64;
using mevhelp::crypto::engine_bytes;
using mevhelp::crypto::engine_length;
using mevhelp::crypto::EngineBytes;
using mevhelp::crypto::EngineText;
using mevhelp::crypto::EngineUse;
using mevhelp::crypto::find_engine;

constexpr int kSessionKeySize = 32;

// The five-argument DecryptSessionKey, which every form comes down to.
int decrypt_session_key(int cryptoId, const std::string& strUserName, const std::string& wrappedKey,
                        std::string& sessionKey, std::string& extraData) {
  IKrCrypto* pCrypto = find_engine(cryptoId);
  if (pCrypto == nullptr) return kCryptoNoEngine;
  MEV_CRYPTO_ASSERT_TEXT(!strUserName.empty(), "! strUserName.empty()", "DecryptSessionKey");

  EngineBytes key;
  EngineBytes extra;
  int ret;
  {
    EngineUse use(pCrypto);
    ret = pCrypto->DecryptSessionKey(strUserName.c_str(), engine_bytes(wrappedKey),
                                     engine_length(wrappedKey), key.ptr(), key.len(), extra.ptr(),
                                     extra.len());
  }
  if (ret != 0) {
    MEV_CRYPTO_RESULT("DecryptSessionKey", "DecryptSessionKey return ", ret);
    return ret;
  }
  if (!key.is_null()) {
    // A key of any other length is not a session key of ours: refused without a log line.
    if (key.length() == kSessionKeySize) {
      sessionKey = key.bytes();
    } else {
      ret = kCryptoEngineError;
    }
  }
  key.release();
  if (!extra.is_null() && extra.length() != 0) extraData = extra.bytes();
  extra.release();
  return ret;
}

}  // namespace

int CreateSessionKey(std::string& sessionKey) {
  EngineBytes key;
  const int ret = ::CreateSessionKey(kSessionKeySize, key.ptr(), 0, 0);
  if (ret == 0 && !key.is_null()) {
    sessionKey.assign(reinterpret_cast<const char*>(key.data()), kSessionKeySize);
    return 0;
  }
  MEV_CRYPTO_RESULT("CreateSessionKey", "CreateSessionKey return ", ret);
  return ret;
}

int EncryptSessionKey(int cryptoId, const std::string& sessionKey, const std::string& text,
                      std::string& wrappedKey) {
  IKrCrypto* pCrypto = find_engine(cryptoId);
  if (pCrypto == nullptr) return kCryptoNoEngine;

  EngineBytes out;
  int ret;
  {
    EngineUse use(pCrypto);
    ret = pCrypto->EncryptSessionKey(engine_bytes(sessionKey), engine_length(sessionKey),
                                     text.c_str(), out.ptr(), out.len());
  }
  if (ret == 0 && !out.is_null()) {
    wrappedKey = out.bytes();
    return 0;
  }
  MEV_CRYPTO_RESULT("EncryptSessionKey", "EncryptSessionKey return ", ret);
  return ret;
}

int DecryptSessionKey(int cryptoId, const std::string& userName, const std::string& wrappedKey,
                      std::string& sessionKey, std::string& extraData) {
  return decrypt_session_key(cryptoId, userName, wrappedKey, sessionKey, extraData);
}

int DecryptSessionKey(int cryptoId, const std::string& userName, const std::string& wrappedKey,
                      std::string& sessionKey) {
  std::string extra;
  return decrypt_session_key(cryptoId, std::string(userName.c_str()), wrappedKey, sessionKey,
                             extra);
}

int DecryptSessionKey(int cryptoId, const TX::CStringT& userName, const std::string& wrappedKey,
                      std::string& sessionKey) {
  return DecryptSessionKey(cryptoId, userName.str(), wrappedKey, sessionKey);
}

int RsaEncryptSessionKey(int cryptoId, const std::string& sessionKey, const std::string& textA,
                         const std::string& textB, std::string& wrappedText) {
  IKrCrypto* pCrypto = find_engine(cryptoId);
  if (pCrypto == nullptr) {
    MEV_CRYPTO_ASSERT(pCrypto, "RsaEncryptSessionKey");
    return kCryptoNoEngine;
  }
  const std::string key_text = base64_of(sessionKey);
  EngineBytes out;
  const int ret = pCrypto->RsaEncryptSessionKey(key_text.c_str(), engine_length(key_text),
                                                textA.c_str(), textB.c_str(), out.ptr(), out.len());
  if (ret != 0) {
    MEV_CRYPTO_ASSERT(ret == 0, "RsaEncryptSessionKey");
    return ret;
  }
  wrappedText = base64_of(out.bytes());
  return 0;
}

int RsaDecryptSessionKey(int cryptoId, const std::string& wrappedText, std::string& sessionKey) {
  IKrCrypto* pCrypto = find_engine(cryptoId);
  if (pCrypto == nullptr) {
    MEV_CRYPTO_ASSERT(pCrypto, "RsaDecryptSessionKey");
    return kCryptoNoEngine;
  }
  const std::string wrapped = bytes_of_base64(wrappedText);
  EngineText out;
  int ret;
  {
    EngineUse use(pCrypto);
    ret = pCrypto->RsaDecryptSessionKey(engine_bytes(wrapped), engine_length(wrapped), out.ptr(),
                                        out.len());
  }
  if (ret != 0) {
    MEV_CRYPTO_ASSERT(ret == 0, "RsaDecryptSessionKey");
    return ret;
  }
  const std::string key_text = out.bytes();
  out.release();
  sessionKey = bytes_of_base64(key_text);
  return 0;
}
