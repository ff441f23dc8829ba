// IKrCrypto: the crypto engine's interface.
//
// An engine holds one user's identity, private key, certificate and trusted CA
// certificates, and does the public-key and symmetric work for that user. Engines are made
// with CreateCrypto and released with DeleteCrypto (krcrypto.h), never deleted through this
// interface: the destructor is protected.
//
// The operations keep a fixed slot order, because engines built outside this code base
// derive from this interface. Conventions of every operation:
//  - a text is a NUL-terminated narrow (UTF-8) string owned by the caller for the call;
//    a null text counts as an empty one;
//  - lengths are 32-bit byte counts;
//  - an output pointer receives a buffer that the engine allocates; the caller copies it and
//    releases it with Free (krcrypto.h). On failure outputs stay null and lengths 0;
//  - the result is 0 on success or one of the engine codes of krcrypto.h.
//
//   IKrCrypto* engine = CreateCrypto();
//   const char* names[] = {"alice"};
//   int rc = engine->Init(names, 1, key_pem, cert_pem, ca_pem, 1);
//   ...
//   engine->Uninit();
//   DeleteCrypto(engine);
#ifndef KRCRYPTO_IKRCRYPTO_H_
#define KRCRYPTO_IKRCRYPTO_H_

#include <krcrypto/krcrypto_export.h>

class KRCRYPTO_INTERFACE IKrCrypto {
 public:
  // Only install the table of operations: the interface has no state.
  IKrCrypto() noexcept = default;
  IKrCrypto(const IKrCrypto&) noexcept = default;
  IKrCrypto& operator=(const IKrCrypto&) noexcept = default;

  // Slot 0. names[0]: the user's identity; key: the user's private key (PEM); cert: the
  // user's certificate (PEM), which must match the key; ca: trusted CA certificates (PEM,
  // one or more). Any of them may be null. Replaces what an earlier Init loaded.
  virtual int Init(const char* const* names, int count, const char* key, const char* cert,
                   const char* ca, int flag) = 0;
  // Slot 1. Encrypts and decrypts a fixed block with a fresh key: 0 when the engine works.
  virtual int SelfTest() = 0;
  // Slot 2. Forgets the identity, keys and certificates. Returns 0.
  virtual int Uninit() = 0;
  // Slot 3. The identity given to Init, as a NUL-terminated text.
  virtual int GetIdentity(char** name, int* length) = 0;
  // Slot 4. Checks the request's own signature, then issues a certificate (SHA-256, one year,
  // not a CA) for its subject, signed with the engine's key, naming the engine's certificate
  // as issuer. `out` receives the certificate as NUL-terminated PEM text.
  virtual int SignCertificate(const char* request, int serial, char** out) = 0;
  // Slot 5. 0 only when the certificate chains to a loaded CA, is valid now and, when `name`
  // is not empty, names it (CN, e-mail or subjectAltName, ignoring case).
  virtual int VerifyCertificate(const char* certificate, const char* name) = 0;
  // Slot 6. The engine's certificate as NUL-terminated PEM text.
  virtual int GetCertificate(char** pem, int* length) = 0;
  // Slot 7. The number of trusted CA certificates loaded.
  virtual int GetCaCount() = 0;
  // Slot 8. Wraps `key` with RSA-OAEP (SHA-256) for the certificate given (empty: the
  // engine's own). The certificate must verify against the loaded CAs when any are loaded.
  virtual int EncryptSessionKey(const unsigned char* key, int length, const char* certificate,
                                unsigned char** out, int* out_length) = 0;
  // Slot 9. Refuses (kKrWrongName) when `name` is not the engine's identity, compared
  // ignoring ASCII case (an empty name never matches); unwraps RSA-OAEP (SHA-256) with the
  // engine's key. The second output is always left null.
  virtual int DecryptSessionKey(const char* name, const unsigned char* data, int length,
                                unsigned char** key, int* key_length, unsigned char** extra,
                                int* extra_length) = 0;
  // Slot 10. The engine's version as a NUL-terminated text.
  virtual int GetVersion(char** version, int* length) = 0;
  // Slot 11. AES-GCM with a 16, 24 or 32-byte key. Encrypt (direction non-zero): output is
  // nonce (12) + ciphertext + tag (16). Decrypt: refuses data whose tag does not match.
  // `reserved` must be 0.
  virtual int CryptoData(const unsigned char* in, int length, const unsigned char* key,
                         int key_length, int direction, unsigned char** out, int* out_length,
                         int reserved) = 0;
  // Slot 12. The public key as PEM into `pem` and the lower-case hex SHA-256 of its DER form
  // into `detail`. On entry the lengths are the capacities; on return the bytes written.
  // Refuses (kKrOutputTooLarge) when either does not fit: the buffers are then untouched and
  // both lengths 0.
  virtual int GetPubKey(char* pem, int* pem_length, char* detail, int* detail_length) = 0;
  // Slot 13. Decodes the Base64 key and wraps it with RSA-OAEP (SHA-256) for `certificate`
  // (a certificate or a public key, PEM). When `name` is not empty the certificate must name
  // it; certificates must verify against the loaded CAs when any are loaded.
  virtual int RsaEncryptSessionKey(const char* key_base64, int length, const char* certificate,
                                   const char* name, unsigned char** out, int* out_length) = 0;
  // Slot 14. Unwraps with the engine's key; `out` receives the key as Base64 text.
  virtual int RsaDecryptSessionKey(const unsigned char* data, int length, char** out,
                                   int* out_length) = 0;
  // Slot 15. Signs the 32-byte digest given as Base64 with RSA PKCS#1 v1.5 (SHA-256).
  virtual int RsaSign(const char* digest_base64, int length, unsigned char** out,
                      int* out_length) = 0;
  // Slot 16. AES-CBC (128, 192 or 256 by key length) with PKCS#7 padding and a 16-byte IV.
  virtual int AesCryptoData(const unsigned char* data, int length, const unsigned char* key,
                            int key_length, const unsigned char* iv, int direction,
                            unsigned char** out, int* out_length) = 0;
  // Slot 17. Checks the signature with `certificate` (certificate or public key PEM; empty:
  // the engine's own) and gives the signed digest as Base64 text. When `digest` is not empty
  // it must equal that text. Certificates must verify against the loaded CAs when any are.
  virtual int RsaVerify(const unsigned char* signature, int length, const char* certificate,
                        const char* digest, char** out, int* out_length) = 0;
  // Slots 18, 19. A per-engine lock (recursive), so that one engine may serve several threads.
  virtual void BeginUse() = 0;
  virtual void EndUse() = 0;

 protected:
  // Slot 20. Engines are released with DeleteCrypto.
  virtual ~IKrCrypto() = default;
};

#endif  // KRCRYPTO_IKRCRYPTO_H_
