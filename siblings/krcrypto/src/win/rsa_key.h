// RSA keys over libgcrypt: reading and writing their DER forms, RSA-OAEP (SHA-256, MGF1
// SHA-256, empty label) and PKCS#1 v1.5 signatures of SHA-256 digests, with results
// byte-identical to OpenSSL's.
//
// All RSA work of the Windows back end is done here, on one form of key, because Wine's CNG
// has neither OAEP nor raw RSA; libgcrypt does every operation the engine needs.
#ifndef KRCRYPTO_SRC_WIN_RSA_KEY_H_
#define KRCRYPTO_SRC_WIN_RSA_KEY_H_

#include <cstddef>
#include <optional>

#include "der.h"
#include "gcrypt_support.h"
#include "secure_bytes.h"

namespace krcrypto {

inline constexpr std::size_t kSha256Size = 32;

class RsaKey {
 public:
  // A private key from PKCS#8 PrivateKeyInfo (rsaEncryption) or PKCS#1 RSAPrivateKey DER;
  // nullopt when it does not parse, is not RSA or its numbers do not make a key.
  static std::optional<RsaKey> from_private_der(der::View der, bool pkcs8);
  // A public key from SubjectPublicKeyInfo DER (rsaEncryption).
  static std::optional<RsaKey> from_public_info(der::View der);
  // A public key from PKCS#1 RSAPublicKey DER (as a certificate's key bits hold it).
  static std::optional<RsaKey> from_public_key(der::View der);
  // A fresh key of `bits` bits, public exponent 65537.
  static std::optional<RsaKey> generate(unsigned bits);

  bool has_private() const { return private_ != nullptr; }
  // The modulus length in bytes (the length of signatures and OAEP outputs).
  std::size_t size() const { return modulus_.size(); }
  bool same_public_key(const RsaKey& other) const;

  // PKCS#8 PrivateKeyInfo DER (unencrypted); empty without a private key.
  der::Bytes private_info() const;
  // SubjectPublicKeyInfo DER.
  der::Bytes public_info() const;

  // kKrBadArgument when the input is empty or too long for the key (modulus less 66 bytes).
  int oaep_encrypt(const unsigned char* in, std::size_t length, SecureBytes* out) const;
  // kKrDecryptFailed when the data was not made for this key; kKrNoPrivateKey.
  int oaep_decrypt(const unsigned char* in, std::size_t length, SecureBytes* out) const;
  // Signs a 32-byte SHA-256 digest (PKCS#1 v1.5, DigestInfo for SHA-256).
  int sign_digest(const unsigned char* digest, SecureBytes* signature) const;
  // The SHA-256 digest that `signature` carries; kKrBadSignature when it does not verify with
  // the key or does not carry a SHA-256 DigestInfo.
  int recover_digest(const unsigned char* signature, std::size_t length, SecureBytes* digest) const;

 private:
  RsaKey() = default;
  static std::optional<RsaKey> from_numbers(der::View n, der::View e);

  gcry::Sexp public_;   // (public-key (rsa (n) (e)))
  gcry::Sexp private_;  // (private-key (rsa (n) (e) (d) (p) (q) (u))), or null
  SecureBytes modulus_;
  SecureBytes exponent_;
};

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_WIN_RSA_KEY_H_
