// Session keys: made by krcrypto, wrapped and unwrapped by the engine of a cryptoId.
#include "mevhelp/session_keys.h"

#include <krcrypto/krcrypto.h>

#include "crypto/byte_strings.h"
#include "crypto/engine_call.h"

namespace crypto = mevhelp::crypto;

namespace {

constexpr crypto::CallSite kCreateSessionKey{"CreateSessionKey", "CreateSessionKey return "};
constexpr crypto::CallSite kEncryptSessionKey{"EncryptSessionKey", "EncryptSessionKey return ",
                                              crypto::Bracket::kUse};
constexpr crypto::CallSite kDecryptSessionKey{"DecryptSessionKey", "DecryptSessionKey return ",
                                              crypto::Bracket::kUse};
constexpr crypto::CallSite kRsaEncryptSessionKey{
    "RsaEncryptSessionKey", nullptr, crypto::Bracket::kNone, crypto::MissingEngine::kAssert};
constexpr crypto::CallSite kRsaDecryptSessionKey{
    "RsaDecryptSessionKey", nullptr, crypto::Bracket::kUse, crypto::MissingEngine::kAssert};

// CreateSessionKey asks krcrypto for this many bytes and decrypt_session_key accepts no other
// length, so the two sides change together.
constexpr int kSessionKeySize = 32;

// The five-argument DecryptSessionKey, which every form comes down to.
int decrypt_session_key(int crypto_id, const std::string& user_name, const std::string& wrapped_key,
                        std::string& session_key, std::string& extra_data) {
  return crypto::with_engine(crypto_id, kDecryptSessionKey, [&](crypto::FoundEngine& engine) {
    // An empty name is reported but does not end the call here: the engine still gets the empty
    // string.
    if (user_name.empty()) {
      crypto::report_assertion(kDecryptSessionKey, "! strUserName.empty()");
    }
    const crypto::EngineInput in(wrapped_key);
    crypto::EngineBytes key;
    crypto::EngineBytes extra;
    const int code = engine.run(&IKrCrypto::DecryptSessionKey, user_name.c_str(), in.bytes(),
                                in.length(), key.ptr(), key.len(), extra.ptr(), extra.len());
    // Returning here leaves session_key and extra_data as the caller passed them.
    if (code != 0) return crypto::Outcome::failure(code);
    // A key of any other length is not a session key of ours: refused without a log line.
    int result = 0;
    // A key of 32 bytes is copied out, while one of 31 or 33 gives kCryptoEngineError and leaves
    // session_key alone. When key is null, result stays 0 and session_key keeps its old content.
    if (!key.is_null()) {
      if (key.length() == kSessionKeySize) {
        session_key = key.bytes();
      } else {
        result = kCryptoEngineError;
      }
    }
    key.release();
    // The extra data is handed over even when the key's length was refused. Null or empty extra
    // data does not clear extra_data, so a caller that reuses the string may still find the
    // earlier text in it.
    if (!extra.is_null() && extra.length() != 0) extra_data = extra.bytes();
    extra.release();
    return crypto::Outcome::unreported(result);
  });
}

}  // namespace

int CreateSessionKey(std::string& sessionKey) {
  return crypto::without_engine(kCreateSessionKey, [&] {
    crypto::EngineBytes key;
    // The four arguments select krcrypto's function of the same name; this one takes a single
    // argument.
    const int code = ::CreateSessionKey(kSessionKeySize, key.ptr(), 0, 0);
    // Code 0 without a key takes the failure path too, so sessionKey is written only from a key
    // that exists.
    if (code != 0 || key.is_null()) return crypto::Outcome::failure(code);
    // The call gives back no length, so the size requested is the size copied. The explicit count
    // also keeps zero bytes inside the key.
    sessionKey.assign(reinterpret_cast<const char*>(key.data()), kSessionKeySize);
    return crypto::Outcome::success();
  });
}

// The session key goes in with its length and may hold any bytes, but text goes in as a C string
// and ends at its first NUL. The key's length is not checked here.
int EncryptSessionKey(int cryptoId, const std::string& sessionKey, const std::string& text,
                      std::string& wrappedKey) {
  return crypto::with_engine(cryptoId, kEncryptSessionKey, [&](crypto::FoundEngine& engine) {
    const crypto::EngineInput in(sessionKey);
    crypto::EngineBytes out;
    const int code = engine.run(&IKrCrypto::EncryptSessionKey, in.bytes(), in.length(),
                                text.c_str(), out.ptr(), out.len());
    // Success without output is reported too, with its code 0.
    if (code != 0 || out.is_null()) return crypto::Outcome::failure(code);
    wrappedKey = out.bytes();
    return crypto::Outcome::success();
  });
}

int DecryptSessionKey(int cryptoId, const std::string& userName, const std::string& wrappedKey,
                      std::string& sessionKey, std::string& extraData) {
  return decrypt_session_key(cryptoId, userName, wrappedKey, sessionKey, extraData);
}

// Drops the extra data. With no NUL in the name, find gives npos and substr keeps it whole;
// "ab\0cd" becomes "ab". A name that starts with NUL becomes empty and so meets the assertion in
// decrypt_session_key.
int DecryptSessionKey(int cryptoId, const std::string& userName, const std::string& wrappedKey,
                      std::string& sessionKey) {
  std::string extra;
  // The name is taken as text: up to its first NUL.
  return decrypt_session_key(cryptoId, userName.substr(0, userName.find('\0')), wrappedKey,
                             sessionKey, extra);
}

int DecryptSessionKey(int cryptoId, const TX::CStringT& userName, const std::string& wrappedKey,
                      std::string& sessionKey) {
  return DecryptSessionKey(cryptoId, userName.str(), wrappedKey, sessionKey);
}

// Base64 is applied twice: the engine encrypts the key's Base64 text, not its raw bytes, and its
// binary output is encoded again for the caller. A 32-byte key is 44 Base64 characters, line
// breaks aside. RsaDecryptSessionKey undoes both layers, so a change to either one belongs in both
// functions.
int RsaEncryptSessionKey(int cryptoId, const std::string& sessionKey, const std::string& textA,
                         const std::string& textB, std::string& wrappedText) {
  return crypto::with_engine(cryptoId, kRsaEncryptSessionKey, [&](crypto::FoundEngine& engine) {
    const std::string key_text = crypto::engine_base64_of(sessionKey);
    const crypto::EngineInput in(key_text);
    crypto::EngineBytes out;
    const int code = engine.run(&IKrCrypto::RsaEncryptSessionKey, in.text(), in.length(),
                                textA.c_str(), textB.c_str(), out.ptr(), out.len());
    if (code != 0) return crypto::Outcome::failure(code);
    wrappedText = crypto::base64_of(out.bytes());
    return crypto::Outcome::success();
  });
}

// Takes the outer Base64 off, lets the engine decrypt, then takes off the inner Base64 that
// RsaEncryptSessionKey put on. Unlike DecryptSessionKey, it does not check the length of the key
// it gets.
int RsaDecryptSessionKey(int cryptoId, const std::string& wrappedText, std::string& sessionKey) {
  return crypto::with_engine(cryptoId, kRsaDecryptSessionKey, [&](crypto::FoundEngine& engine) {
    const std::string wrapped = crypto::bytes_of_base64(wrappedText);
    const crypto::EngineInput in(wrapped);
    crypto::EngineText out;
    const int code =
        engine.run(&IKrCrypto::RsaDecryptSessionKey, in.bytes(), in.length(), out.ptr(), out.len());
    if (code != 0) return crypto::Outcome::failure(code);
    // The text is copied before release(), because the decoding below still needs it.
    const std::string key_text = out.bytes();
    out.release();
    sessionKey = crypto::bytes_of_base64(key_text);
    return crypto::Outcome::success();
  });
}
