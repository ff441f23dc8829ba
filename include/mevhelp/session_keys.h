// Session keys: making a 32-byte key and wrapping it for transport to another user.
//
// A session key is 32 raw bytes in a std::string (zero bytes included). It travels wrapped
// either in the engine's own form (raw bytes: EncryptSessionKey / DecryptSessionKey) or as
// RSA-wrapped Base64 text (RsaEncryptSessionKey / RsaDecryptSessionKey). The engine of
// `cryptoId` (InitCrypto, lumcrypto.h) does the wrapping.
//
//   std::string key, wrapped, received;
//   CreateSessionKey(key);                                  // 32 random bytes
//   RsaEncryptSessionKey(1, key, bob_cert_pem, "bob", wrapped);   // on alice's side
//   RsaDecryptSessionKey(2, wrapped, received);             // on bob's side: received == key
//
// Every function returns 0 on success, the engine's own code, or a library code of
// lumcrypto.h (kCryptoNoEngine when `cryptoId` has no engine). Outputs are replaced only on
// success; failures are logged (a "... return <code>" line or an assertion report).
#ifndef MEVHELP_SESSION_KEYS_H_
#define MEVHELP_SESSION_KEYS_H_

#include <tx/cstring.h>

#include <string>

#include "mevhelp/export.h"
#include "mevhelp/lumcrypto.h"

// Makes a new 32-byte session key from the system's random generator into `sessionKey`.
// Needs no engine.
MEVHELP_API int CreateSessionKey(std::string& sessionKey);

// Wraps all the bytes of `sessionKey` with the engine's key material; `text` goes to the
// engine as text (for the krcrypto engine: the recipient's certificate, empty for the
// engine's own). `wrappedKey` receives the wrapped bytes. An engine that succeeds without
// output gives 0 and leaves `wrappedKey` unchanged.
MEVHELP_API int EncryptSessionKey(int cryptoId, const std::string& sessionKey,
                                  const std::string& text, std::string& wrappedKey);

// Unwraps `wrappedKey` (bytes) for `userName`. `sessionKey` receives the 32 key bytes;
// an unwrapped key of any other length gives kCryptoEngineError and leaves `sessionKey`
// unchanged. `extraData` receives the engine's second output when it gives a non-empty one
// (also when the key had the wrong length). An empty `userName` is reported and still
// passed on.
MEVHELP_API int DecryptSessionKey(int cryptoId, const std::string& userName,
                                  const std::string& wrappedKey, std::string& sessionKey,
                                  std::string& extraData);
// The same without the second output; the name is read up to its first NUL.
MEVHELP_API int DecryptSessionKey(int cryptoId, const std::string& userName,
                                  const std::string& wrappedKey, std::string& sessionKey);
MEVHELP_API int DecryptSessionKey(int cryptoId, const TX::CStringT& userName,
                                  const std::string& wrappedKey, std::string& sessionKey);
// A literal or C string name would fit both forms above equally well; it takes the first.
inline int DecryptSessionKey(int cryptoId, const char* userName, const std::string& wrappedKey,
                             std::string& sessionKey) {
  return DecryptSessionKey(cryptoId, std::string(userName != nullptr ? userName : ""), wrappedKey,
                           sessionKey);
}

// Wraps all the bytes of `sessionKey` with RSA for a peer; `textA` and `textB` go to the
// engine unchanged (for the krcrypto engine: the peer's certificate or public key, PEM, and
// the name that the certificate must carry, or empty). `wrappedText` receives Base64 text.
MEVHELP_API int RsaEncryptSessionKey(int cryptoId, const std::string& sessionKey,
                                     const std::string& textA, const std::string& textB,
                                     std::string& wrappedText);

// Unwraps the Base64 `wrappedText` (read up to its first NUL) with the engine's private key;
// `sessionKey` receives the key bytes.
MEVHELP_API int RsaDecryptSessionKey(int cryptoId, const std::string& wrappedText,
                                     std::string& sessionKey);

#endif  // MEVHELP_SESSION_KEYS_H_
