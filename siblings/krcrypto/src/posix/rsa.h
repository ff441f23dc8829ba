// RSA operations over EVP_PKEY: RSA-OAEP (SHA-256, MGF1 SHA-256) and PKCS#1 v1.5 signatures
// of SHA-256 digests.
#ifndef KRCRYPTO_SRC_RSA_H_
#define KRCRYPTO_SRC_RSA_H_

#include <cstddef>

#include "ossl.h"

namespace krcrypto {

inline constexpr std::size_t kSha256Size = 32;

bool is_rsa(EVP_PKEY* key);

// kKrBadArgument (input too long for the key), kKrUnreadableKey (not RSA), kKrInternal.
int oaep_encrypt(EVP_PKEY* key, const unsigned char* in, std::size_t length, SecureBytes* out);
// kKrDecryptFailed when the data was not made for this key.
int oaep_decrypt(EVP_PKEY* key, const unsigned char* in, std::size_t length, SecureBytes* out);

// Signs a 32-byte SHA-256 digest (PKCS#1 v1.5, DigestInfo for SHA-256).
int sign_digest(EVP_PKEY* key, const unsigned char* digest, SecureBytes* signature);
// The SHA-256 digest that `signature` carries; kKrBadSignature when it does not verify with
// the key or does not carry a SHA-256 DigestInfo.
int recover_digest(EVP_PKEY* key, const unsigned char* signature, std::size_t length,
                   SecureBytes* digest);

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_RSA_H_
