// Crypto engines per caller-chosen id, and the result codes of every crypto function.
//
// A crypto function that needs an engine names it by a `cryptoId` that the caller chose when
// it called InitCrypto. Results are signed 32-bit codes: 0 for success, the engine's own
// code passed through unchanged, or one of the library's codes below.
//
//   long rc = InitCrypto(1, "alice", key_pem, cert_pem, ca_pem);
//   if (rc != 0) ...;     // kCryptoEngineError, or the engine's code
//   ...crypto functions with cryptoId 1...
//
// What each function needs of the krcrypto engine: the data ciphers (CryptoData,
// CryptoDataBase64, AesCryptoData) take their key from the caller, so the least engine
// serves them: InitCrypto(id, "", "", "", ""). DgstSHA256, Aes128Cbc, CreateSessionKey and
// CreateReqPrivatePair need no engine at all. Signing and unwrapping need the private key
// (text2), DecryptSessionKey also the identity (text1) that the caller names;
// SignCertificate also the engine's certificate (text3); GetPubKey the key or the
// certificate; verification against trusted CAs needs them as text4.
#ifndef MEVHELP_LUMCRYPTO_H_
#define MEVHELP_LUMCRYPTO_H_

#include <string>

#include "mevhelp/export.h"
#include "mevhelp/ikrcrypto.h"

// The library's own result codes. An argument that only the engine can judge, such as a data
// key that is not 16, 24 or 32 bytes long, gives the engine's own code (for the krcrypto
// engine kKrBadArgument, 1), not one of these.
//
// kCryptoEngineError: InitCrypto could make no engine, or DecryptSessionKey got an unwrapped
// session key that is not 32 bytes long.
inline constexpr int kCryptoEngineError = 50001;
// kCryptoBadArgument: an argument refused before the engine was called (a null buffer, an
// IV that is not 16 bytes, an input longer than the engine's 32-bit lengths can say).
inline constexpr int kCryptoBadArgument = 50002;
inline constexpr int kCryptoNoEngine = 50003;        // no engine registered under the id
inline constexpr int kCryptoBufferTooSmall = 50016;  // the engine's output does not fit

// Creates (or re-creates) the engine of `cryptoId` and initialises it: an engine already
// registered under the id is uninitialised and released first. `text1` is the identity,
// passed even when empty; `text2` to `text4` (for the krcrypto engine: private key,
// certificate and CA certificates, PEM) are passed as null when empty. Returns
// kCryptoEngineError when no engine could be made (the id then has no engine until the next
// InitCrypto), otherwise the engine's Init code; an engine whose Init failed stays
// registered. Not thread-safe: no other crypto call may run at the same time.
MEVHELP_API long InitCrypto(int cryptoId, const std::string& text1, const std::string& text2,
                            const std::string& text3, const std::string& text4);

#endif  // MEVHELP_LUMCRYPTO_H_
