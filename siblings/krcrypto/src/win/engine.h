// The krcrypto engine on Windows: one user's identity, private key, certificate (with any
// chain certificates that followed it) and trusted CA certificates. RSA over libgcrypt,
// certificates over crypt32 (see rsa_key.h, certificate.h, trust_store.h).
//
// Operations that read the engine's state take the engine's lock (the one BeginUse holds),
// so Init may not change the state under them; CryptoData and AesCryptoData use no state and
// take no lock, so bulk ciphers run in parallel. No operation lets an exception out.
#ifndef KRCRYPTO_SRC_WIN_ENGINE_H_
#define KRCRYPTO_SRC_WIN_ENGINE_H_

#include <krcrypto/krcrypto.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "certificate.h"
#include "rsa_key.h"
#include "trust_store.h"
#include "use_lock.h"

namespace krcrypto {

class Engine final : public IKrCrypto {
 public:
  Engine() = default;
  ~Engine() override = default;

  int Init(const char* const* names, int count, const char* key, const char* cert, const char* ca,
           int flag) override;
  int SelfTest() override;
  int Uninit() override;
  int GetIdentity(char** name, int* length) override;
  int SignCertificate(const char* request, int serial, char** out) override;
  int VerifyCertificate(const char* certificate, const char* name) override;
  int GetCertificate(char** pem, int* length) override;
  int GetCaCount() override;
  int EncryptSessionKey(const unsigned char* key, int length, const char* certificate,
                        unsigned char** out, int* out_length) override;
  int DecryptSessionKey(const char* name, const unsigned char* data, int length,
                        unsigned char** key, int* key_length, unsigned char** extra,
                        int* extra_length) override;
  int GetVersion(char** version, int* length) override;
  int CryptoData(const unsigned char* in, int length, const unsigned char* key, int key_length,
                 int direction, unsigned char** out, int* out_length, int reserved) override;
  int GetPubKey(char* pem, int* pem_length, char* detail, int* detail_length) override;
  int RsaEncryptSessionKey(const char* key_base64, int length, const char* certificate,
                           const char* name, unsigned char** out, int* out_length) override;
  int RsaDecryptSessionKey(const unsigned char* data, int length, char** out,
                           int* out_length) override;
  int RsaSign(const char* digest_base64, int length, unsigned char** out, int* out_length) override;
  int AesCryptoData(const unsigned char* data, int length, const unsigned char* key, int key_length,
                    const unsigned char* iv, int direction, unsigned char** out,
                    int* out_length) override;
  int RsaVerify(const unsigned char* signature, int length, const char* certificate,
                const char* digest, char** out, int* out_length) override;
  void BeginUse() override;
  void EndUse() override;

 private:
  // The public key to encrypt to or verify with: the engine's own for an empty text,
  // otherwise the certificate (checked against the CAs when any are loaded, and for `name`
  // when it is not empty) or public key in the text. Call with the lock held.
  // `key` is set to the engine's own key or to the one read into `holder`.
  int peer_key(const char* text, std::string_view name, std::optional<RsaKey>* holder,
               const RsaKey** key) const;
  // Wraps `length` bytes for the peer key of `certificate` and hands them out.
  int wrap_for(const char* certificate, std::string_view name, const unsigned char* key,
               std::size_t length, unsigned char** out, int* out_length) const;
  // The engine's own public key: its certificate's, else its private key's.
  const RsaKey* own_public_key() const;
  void clear();

  UseLock lock_;
  std::string identity_;
  std::optional<RsaKey> key_;
  std::optional<Certificate> cert_;
  std::optional<RsaKey> cert_key_;  // the certificate's public key
  std::vector<Certificate> chain_;
  TrustStore cas_;
};

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_WIN_ENGINE_H_
