/*
 * Encrypts, decrypts, signs and recovers digests with RSA keys through OpenSSL contexts. The four
 * operations refuse a key that is not RSA, then take a context with padding and digests already
 * set from one of two helpers. They call OpenSSL twice, first with a null buffer to learn the size
 * and then into a SecureBytes, which is shrunk to the length written. The caller's result is
 * assigned only on success.
 */
#include "rsa.h"

#include <krcrypto/krcrypto.h>
#include <openssl/err.h>
#include <openssl/rsa.h>

namespace krcrypto {
namespace {

// Empties this thread's OpenSSL error queue, so that code which later peeks at it does not see a
// stale entry.
int fail(int code) {
  ERR_clear_error();
  return code;
}

// The padding and digest calls must follow the init call, which fixes the operation they apply to.
// Both digests are named because OpenSSL's OAEP default is SHA-1, and the two sides must agree.
PkeyCtxPtr oaep_ctx(EVP_PKEY* key, bool encrypt) {
  PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  if (!ctx) return nullptr;
  const int init = encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get());
  if (init != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) != 1 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) != 1) {
    return nullptr;
  }
  return ctx;
}

// Recovery returns the digest held in the signature instead of comparing it with a given one. With
// the signature digest set, OpenSSL adds the DigestInfo when signing and checks and strips it when
// recovering.
PkeyCtxPtr signature_ctx(EVP_PKEY* key, bool sign) {
  PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  if (!ctx) return nullptr;
  const int init = sign ? EVP_PKEY_sign_init(ctx.get()) : EVP_PKEY_verify_recover_init(ctx.get());
  if (init != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256()) != 1) {
    return nullptr;
  }
  return ctx;
}

}  // namespace

bool is_rsa(EVP_PKEY* key) { return key != nullptr && EVP_PKEY_is_a(key, "RSA") == 1; }

int oaep_encrypt(EVP_PKEY* key, const unsigned char* in, std::size_t length, SecureBytes* out) {
  if (!is_rsa(key)) return kKrUnreadableKey;
  // OAEP with SHA-256 carries at most the modulus size less 66 bytes.
  const int modulus = EVP_PKEY_get_size(key);
  // A 2048-bit key has a 256-byte modulus, so at most 190 bytes fit. Testing for a modulus below
  // 66 first keeps the subtraction from going negative and becoming a huge size_t.
  if (in == nullptr || length == 0 || modulus < 66 ||
      length > static_cast<std::size_t>(modulus - 66)) {
    return kKrBadArgument;
  }
  PkeyCtxPtr ctx = oaep_ctx(key, true);
  std::size_t n = 0;
  if (!ctx || EVP_PKEY_encrypt(ctx.get(), nullptr, &n, in, length) != 1) return fail(kKrInternal);
  SecureBytes result(n);
  if (EVP_PKEY_encrypt(ctx.get(), result.data(), &n, in, length) != 1) return fail(kKrInternal);
  result.shrink(n);
  *out = std::move(result);
  return kKrOk;
}

int oaep_decrypt(EVP_PKEY* key, const unsigned char* in, std::size_t length, SecureBytes* out) {
  if (!is_rsa(key)) return kKrUnreadableKey;
  if (in == nullptr || length == 0) return kKrBadArgument;
  PkeyCtxPtr ctx = oaep_ctx(key, false);
  std::size_t n = 0;
  if (!ctx || EVP_PKEY_decrypt(ctx.get(), nullptr, &n, in, length) != 1) {
    return fail(kKrDecryptFailed);
  }
  SecureBytes result(n);
  if (EVP_PKEY_decrypt(ctx.get(), result.data(), &n, in, length) != 1) {
    return fail(kKrDecryptFailed);
  }
  // The size query reports room for a whole modulus, while the second call sets n to the real
  // length: 20 bytes encrypted under a 2048-bit key shrink the buffer from 256 to 20.
  result.shrink(n);
  *out = std::move(result);
  return kKrOk;
}

int sign_digest(EVP_PKEY* key, const unsigned char* digest, SecureBytes* signature) {
  if (!is_rsa(key)) return kKrUnreadableKey;
  PkeyCtxPtr ctx = signature_ctx(key, true);
  std::size_t n = 0;
  if (!ctx || EVP_PKEY_sign(ctx.get(), nullptr, &n, digest, kSha256Size) != 1) {
    return fail(kKrInternal);
  }
  SecureBytes result(n);
  if (EVP_PKEY_sign(ctx.get(), result.data(), &n, digest, kSha256Size) != 1) {
    return fail(kKrInternal);
  }
  result.shrink(n);
  *signature = std::move(result);
  return kKrOk;
}

int recover_digest(EVP_PKEY* key, const unsigned char* signature, std::size_t length,
                   SecureBytes* digest) {
  if (!is_rsa(key)) return kKrUnreadableKey;
  if (signature == nullptr || length == 0) return kKrBadArgument;
  PkeyCtxPtr ctx = signature_ctx(key, false);
  if (!ctx) return fail(kKrInternal);
  std::size_t n = 0;
  if (EVP_PKEY_verify_recover(ctx.get(), nullptr, &n, signature, length) != 1) {
    return fail(kKrBadSignature);
  }
  SecureBytes result(n);
  // The length test ensures that success means exactly 32 bytes.
  if (EVP_PKEY_verify_recover(ctx.get(), result.data(), &n, signature, length) != 1 ||
      n != kSha256Size) {
    return fail(kKrBadSignature);
  }
  result.shrink(n);
  *digest = std::move(result);
  return kKrOk;
}

}  // namespace krcrypto
