// Session keys: made by krcrypto, wrapped and unwrapped by the engine of a cryptoId.
#include "mevhelp/session_keys.h"

#include <krcrypto/krcrypto.h>

#include "crypto/byte_strings.h"
#include "crypto/engine_call.h"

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

constexpr CallSite kCreateSessionKey{"CreateSessionKey", "CreateSessionKey return "};
constexpr CallSite kEncryptSessionKey{"EncryptSessionKey", "EncryptSessionKey return ",
                                      Bracket::kUse};
constexpr CallSite kDecryptSessionKey{"DecryptSessionKey", "DecryptSessionKey return ",
                                      Bracket::kUse};
constexpr CallSite kRsaEncryptSessionKey{"RsaEncryptSessionKey", nullptr, Bracket::kNone,
                                         MissingEngine::kAssert};
constexpr CallSite kRsaDecryptSessionKey{"RsaDecryptSessionKey", nullptr, Bracket::kUse,
                                         MissingEngine::kAssert};

constexpr int kSessionKeySize = 32;

// The five-argument DecryptSessionKey, which every form comes down to.
int decrypt_session_key(int crypto_id, const std::string& user_name, const std::string& wrapped_key,
                        std::string& session_key, std::string& extra_data) {
  return with_engine(crypto_id, kDecryptSessionKey, [&](FoundEngine& engine) {
    if (user_name.empty()) {
      mevhelp::crypto::report_assertion(kDecryptSessionKey, "! strUserName.empty()");
    }
    EngineBytes key;
    EngineBytes extra;
    const int code =
        engine.run(&IKrCrypto::DecryptSessionKey, user_name.c_str(), engine_bytes(wrapped_key),
                   engine_length(wrapped_key), key.ptr(), key.len(), extra.ptr(), extra.len());
    if (code != 0) return Outcome::failure(code);
    // A key of any other length is not a session key of ours: refused without a log line.
    int result = 0;
    if (!key.is_null()) {
      if (key.length() == kSessionKeySize) {
        session_key = key.bytes();
      } else {
        result = kCryptoEngineError;
      }
    }
    key.release();
    if (!extra.is_null() && extra.length() != 0) extra_data = extra.bytes();
    extra.release();
    return Outcome::unreported(result);
  });
}

}  // namespace

int CreateSessionKey(std::string& sessionKey) {
  return mevhelp::crypto::without_engine(kCreateSessionKey, [&] {
    EngineBytes key;
    const int code = ::CreateSessionKey(kSessionKeySize, key.ptr(), 0, 0);
    if (code != 0 || key.is_null()) return Outcome::failure(code);
    sessionKey.assign(reinterpret_cast<const char*>(key.data()), kSessionKeySize);
    return Outcome::success();
  });
}

int EncryptSessionKey(int cryptoId, const std::string& sessionKey, const std::string& text,
                      std::string& wrappedKey) {
  return with_engine(cryptoId, kEncryptSessionKey, [&](FoundEngine& engine) {
    EngineBytes out;
    const int code = engine.run(&IKrCrypto::EncryptSessionKey, engine_bytes(sessionKey),
                                engine_length(sessionKey), text.c_str(), out.ptr(), out.len());
    // Success without output is reported too, with its code 0.
    if (code != 0 || out.is_null()) return Outcome::failure(code);
    wrappedKey = out.bytes();
    return Outcome::success();
  });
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
  return with_engine(cryptoId, kRsaEncryptSessionKey, [&](FoundEngine& engine) {
    const std::string key_text = base64_of(sessionKey);
    EngineBytes out;
    const int code =
        engine.run(&IKrCrypto::RsaEncryptSessionKey, key_text.c_str(), engine_length(key_text),
                   textA.c_str(), textB.c_str(), out.ptr(), out.len());
    if (code != 0) return Outcome::failure(code);
    wrappedText = base64_of(out.bytes());
    return Outcome::success();
  });
}

int RsaDecryptSessionKey(int cryptoId, const std::string& wrappedText, std::string& sessionKey) {
  return with_engine(cryptoId, kRsaDecryptSessionKey, [&](FoundEngine& engine) {
    const std::string wrapped = bytes_of_base64(wrappedText);
    EngineText out;
    const int code = engine.run(&IKrCrypto::RsaDecryptSessionKey, engine_bytes(wrapped),
                                engine_length(wrapped), out.ptr(), out.len());
    if (code != 0) return Outcome::failure(code);
    const std::string key_text = out.bytes();
    out.release();
    sessionKey = bytes_of_base64(key_text);
    return Outcome::success();
  });
}
