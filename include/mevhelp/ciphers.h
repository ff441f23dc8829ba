// Data ciphers, SHA-256 digests, RSA signatures and secure strings.
//
// Raw bytes travel in std::string (or TX::CStringT) with their full length, zero bytes
// included; where a form says Base64, it is the text of mevhelp/base64.h. Functions that
// take a `cryptoId` use the engine made for it by InitCrypto (lumcrypto.h); the data ciphers
// need no key material of the engine's, so InitCrypto(id, "", "", "", "") is enough for them.
// With the krcrypto engine, CryptoData and CryptoDataBase64 are AES-GCM and AesCryptoData is
// AES-CBC, each AES-128, -192 or -256 by the key's length of 16, 24 or 32 bytes; another
// length gives the engine's kKrBadArgument (1).
//
//   std::string sealed, opened;
//   CryptoDataBase64(1, "hello", key32, sealed, 1);    // sealed: Base64 text
//   CryptoDataBase64(1, sealed, key32, opened, 0);     // opened == "hello"
//
//   std::string digest;
//   DgstSHA256("abc", digest);                         // 32 raw bytes
//
//   std::string signature, signed_digest;
//   RsaSign(1, document, signature);                   // Base64 text
//   RsaVerify(2, signature, alice_cert_pem, "", signed_digest);  // 0: genuine
//
// Results are 0 on success, the engine's own code, or a library code of lumcrypto.h:
// kCryptoNoEngine (no engine for the id), kCryptoBadArgument (rejected before the engine was
// called), kCryptoBufferTooSmall (the result does not fit the caller's buffer). Outputs are
// replaced only on success; failures are logged (a "CryptoData return <code>" line or an
// assertion report).
#ifndef MEVHELP_CIPHERS_H_
#define MEVHELP_CIPHERS_H_

#include <krcrypto/secure_string.h>
#include <tx/cstring.h>

#include <string>

#include "mevhelp/export.h"
#include "mevhelp/lumcrypto.h"

// Encrypts (or decrypts) `inputLen` bytes at `input` with the engine's data cipher and the
// key bytes into the caller's buffer `output`, whose capacity `outputLen` gives on entry;
// on success `outputLen` becomes the bytes written. A null buffer or an `inputLen` of 0 or
// less gives kCryptoBadArgument; a result larger than the capacity gives
// kCryptoBufferTooSmall and leaves `output` and `outputLen` untouched. An engine that
// succeeds without output gives 0 and leaves both untouched.
MEVHELP_API int CryptoData(int cryptoId, unsigned char* const input, int inputLen,
                           const std::string& key, unsigned char* output, int& outputLen,
                           bool encrypt);

// The same cipher on strings. Encrypt (`encrypt` non-zero): raw `data` in, Base64 text out.
// Decrypt (0): Base64 `data` in, raw bytes out. `result` is replaced only on success. The
// std::string form reads Base64 input up to its first NUL; the TX::CStringT form reads all
// of it and passes the caller's non-zero `encrypt` value to the engine unchanged.
MEVHELP_API int CryptoDataBase64(int cryptoId, const std::string& data, const std::string& key,
                                 std::string& result, int encrypt);
MEVHELP_API int CryptoDataBase64(int cryptoId, const TX::CStringT& data, const std::string& key,
                                 TX::CStringT& result, int encrypt);

// AES-CBC through the engine, with the raw `key` and the IV given as Base64 of exactly 16
// bytes (else kCryptoBadArgument, without calling the engine). Encrypt: raw `data` in,
// Base64 `result`; decrypt: Base64 `data` in (read up to its first NUL), raw `result`.
MEVHELP_API int AesCryptoData(int cryptoId, const std::string& data, const std::string& key,
                              const std::string& ivText, std::string& result, int encrypt);

// SHA-256 of all the bytes of `data`; `digest` receives the 32 raw digest bytes.
MEVHELP_API int DgstSHA256(const std::string& data, std::string& digest);

// Signs the SHA-256 digest of `data` with the engine's private key; `signature` receives
// Base64 text.
MEVHELP_API int RsaSign(int cryptoId, const std::string& data, std::string& signature);

// Checks the Base64 `signature` (read up to its first NUL); `textA` and `textB` go to the
// engine unchanged (for the krcrypto engine: the signer's certificate or public key PEM,
// and, when not empty, the Base64 digest that the signature must carry). The result is the
// verdict: 0 means genuine, and `signedContent` then receives what the engine extracted
// from the signature (for the krcrypto engine: the 32 raw digest bytes).
MEVHELP_API int RsaVerify(int cryptoId, const std::string& signature, const std::string& textA,
                          const std::string& textB, std::string& signedContent);

// Text into and out of the framework's secure string.
MEVHELP_API orb::SecureString SecString(const std::string& text);
MEVHELP_API std::string UnSecString(const orb::SecureString& value);

// AES-128-CBC on text, with no engine: `key` and `iv` are texts whose first 16 bytes count.
// Encrypt (`encrypt` non-zero): plain text in, one line of Base64 out (without a trailing
// "\n"). Decrypt (0): Base64 text in, plain text out (up to its first NUL). Results hold at
// most 1023 bytes; an engine that reports more gives kCryptoBufferTooSmall. `result` is
// replaced only on success.
//
// Exported under the plain symbol name "Aes128Cbc", for modules that look it up by name.
// The parameters are C++ types, which C linkage allows (only the symbol's name changes; the
// result is a plain int, so no compiler warns about a C++ type crossing C linkage). Callers
// in C++ pass std::string as with every other function here.
extern "C" MEVHELP_API int Aes128Cbc(const std::string& input, const std::string& key,
                                     const std::string& iv, std::string& result, int encrypt);

#endif  // MEVHELP_CIPHERS_H_
