// krcrypto: the crypto engine and its plain functions.
//
// Engines (IKrCrypto) are made with CreateCrypto and released with DeleteCrypto. Every
// buffer a krcrypto function hands out is released with Free, which first wipes each buffer
// that may hold a secret (keys, plain text, file contents); the cipher text that CryptoData
// and AesCryptoData give when they encrypt is made to be sent and goes back as it is. Results
// are 0 on success or one of the codes below; the codes are small positive numbers and never
// collide with the callers' own 50001-50016 range. Nothing here logs a key or plain text.
//
//   unsigned char* key = nullptr;
//   if (CreateSessionKey(32, &key, 0, 0) == kKrOk) { use(key, 32); Free(key); }
#ifndef KRCRYPTO_KRCRYPTO_H_
#define KRCRYPTO_KRCRYPTO_H_

#include <krcrypto/ikrcrypto.h>
#include <krcrypto/krcrypto_export.h>
#include <krcrypto/secure_string.h>

#include <cstddef>
#include <string>

// Engine result codes.
enum KrCryptoCode : int {
  kKrOk = 0,
  kKrBadArgument = 1,            // a null, empty, malformed or out-of-range argument
  kKrUnreadableKey = 2,          // a private or public key that does not parse
  kKrUnreadableCertificate = 3,  // a certificate or request that does not parse
  kKrKeyCertMismatch = 4,        // the certificate does not belong to the private key
  kKrNoPrivateKey = 5,           // the operation needs the engine's private key
  kKrNoCa = 6,                   // verification needs trusted CA certificates
  kKrNotTrusted = 7,             // the certificate does not chain to a loaded CA
  kKrNotValidNow = 8,            // the certificate has expired or is not yet valid
  kKrWrongName = 9,              // the certificate or the identity does not name the caller's name
  kKrDecryptFailed = 10,         // decryption failed, or an authentication tag did not match
  kKrOutputTooLarge = 11,        // the result does not fit the caller's capacity
  kKrInternal = 12,              // the underlying library failed
  kKrBadSignature = 13,          // a signature (of a request or of data) does not verify
  kKrNoCertificate = 14,         // the operation needs the engine's certificate
  kKrFileError = 15,             // a file could not be read or written
};

// A new, empty engine, or null when it cannot be made.
KRCRYPTO_API IKrCrypto* CreateCrypto();
// Releases an engine made by CreateCrypto; null does nothing.
KRCRYPTO_API void DeleteCrypto(IKrCrypto* engine);

// `length` random bytes from the system's CSPRNG into a new buffer at *out. The two trailing
// values are reserved and must be 0.
KRCRYPTO_API int CreateSessionKey(int length, unsigned char** out, int reserved1, int reserved2);

// A new RSA-2048 key and a certificate request (SHA-256) for CN = name, with emailAddress
// when `email` is not empty; both as NUL-terminated PEM texts. Either output may be null
// (that part is not returned).
KRCRYPTO_API int CreateReqPrivatePair(const char* name, const char* email, char** request,
                                      char** private_key);

// SHA-256 of `length` bytes into digest[0..31].
KRCRYPTO_API int sha256(const unsigned char* data, int length, unsigned char* digest);

// AES-128-CBC with PKCS#7 padding, keyed by the first 16 bytes of `key` and `iv` (shorter
// texts are refused). Encrypt (direction 1): `in` is plain text; writes one line of Base64
// followed by "\n". Decrypt (direction 0): `in` is Base64 with or without line breaks;
// writes the plain text. *out_length is the capacity of `out` on entry and the bytes written
// on return; a result that would not fit is refused and nothing is written.
KRCRYPTO_API int aes_128_cbc(const char* in, const char* key, const char* iv, char* out,
                             int* out_length, int direction);

// The largest file ReadFromFile reads: key and certificate files are a few KiB.
inline constexpr std::size_t kKrMaxFileSize = std::size_t{1} << 20;  // 1 MiB

// Reads the whole file into a new buffer at *out (NUL-terminated beyond *length). Only a
// regular file is read, and the call never blocks on what stands at `path`: a final symbolic
// link, a FIFO, a device or a folder gives kKrFileError; a file larger than kKrMaxFileSize
// gives kKrOutputTooLarge.
KRCRYPTO_API int ReadFromFile(const char* path, unsigned char** out, int* length);
// Writes `length` bytes to `path` with owner-only permissions, through a temporary file
// beside it that is flushed and renamed over the target, so a crash never leaves half a file.
KRCRYPTO_API int SaveToFile(const unsigned char* data, int length, const char* path);
// Both file functions leave the system's error of a failure for the caller to report: errno
// on POSIX, GetLastError on Windows (EINVAL / ERROR_INVALID_PARAMETER for a bad argument).

// Releases a buffer handed out by krcrypto, wiping it first unless it holds cipher text;
// null does nothing.
KRCRYPTO_API void Free(void* buffer);

// Text into and out of a secure string.
KRCRYPTO_API orb::SecureString SecStringImpl(const std::string& text);
KRCRYPTO_API std::string UnSecStringImpl(const orb::SecureString& value);

#endif  // KRCRYPTO_KRCRYPTO_H_
