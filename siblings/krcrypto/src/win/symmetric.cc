// AES-GCM and AES-CBC over libgcrypt, which measures several times faster than Wine's CNG
// and has AES-192-GCM, which Wine's CNG lacks. Cipher contexts live in libgcrypt's secure
// memory, so key schedules are wiped when they close.
#include "symmetric.h"

#include <krcrypto/krcrypto.h>

#include <cstring>
#include <limits>

#include "buffers.h"
#include "gcrypt_support.h"
#include "random.h"

namespace krcrypto {
namespace {

// Takes the key length in bytes. The 0 for other lengths is what the callers test for a bad
// argument.
int aes_of(int key_length) {
  switch (key_length) {
    case 16:
      return GCRY_CIPHER_AES128;
    case 24:
      return GCRY_CIPHER_AES192;
    case 32:
      return GCRY_CIPHER_AES256;
    default:
      return 0;
  }
}

// A null pointer is fine for an empty input, but not with a length above 0.
bool valid_input(const unsigned char* in, int length) {
  return length >= 0 && (in != nullptr || length == 0);
}

// A keyed AES context of the mode, with its IV or nonce set; null on failure.
gcry::Cipher open_cipher(int algorithm, int mode, const unsigned char* key, int key_length,
                         const unsigned char* iv, std::size_t iv_length) {
  if (!gcry::ready()) return nullptr;
  gcry_cipher_hd_t raw = nullptr;
  if (gcry_cipher_open(&raw, algorithm, mode, GCRY_CIPHER_SECURE) != 0) return nullptr;
  // Owns the handle from here on, so the failure return below closes it.
  gcry::Cipher cipher(raw);
  if (gcry_cipher_setkey(raw, key, static_cast<std::size_t>(key_length)) != 0 ||
      gcry_cipher_setiv(raw, iv, iv_length) != 0) {
    return nullptr;
  }
  return cipher;
}

}  // namespace

// The output is one buffer: nonce, then cipher text as long as the input, then tag. gcm_open
// expects just this layout.
int gcm_seal(const unsigned char* key, int key_length, const unsigned char* in, int length,
             unsigned char** out, int* out_length) {
  // Comes before the argument checks, so the outputs are cleared on each error path too.
  clear_out(out, out_length);
  const int algorithm = aes_of(key_length);
  if (algorithm == 0 || key == nullptr || !valid_input(in, length) || out == nullptr) {
    return kKrBadArgument;
  }
  const std::size_t total = kGcmNonceSize + static_cast<std::size_t>(length) + kGcmTagSize;
  // The sum is formed as size_t and compared before it is narrowed, because the caller gets the
  // length as an int.
  if (total > static_cast<std::size_t>(std::numeric_limits<int>::max())) return kKrOutputTooLarge;
  unsigned char* buffer = allocate_out(total, Holds::kCipherText);
  if (buffer == nullptr) return kKrInternal;
  unsigned char* nonce = buffer;
  unsigned char* body = buffer + kGcmNonceSize;
  gcry::Cipher cipher;
  // The order matters: the nonce must be filled before open_cipher reads it, and the tag exists
  // only after the whole body is encrypted. The first failure stops the chain. A fresh nonce per
  // call is essential, since GCM breaks down when one repeats under the same key.
  const bool ok = random_bytes(nonce, kGcmNonceSize) &&
                  (cipher = open_cipher(algorithm, GCRY_CIPHER_MODE_GCM, key, key_length, nonce,
                                        kGcmNonceSize)) != nullptr &&
                  gcry_cipher_encrypt(cipher.get(), body, static_cast<std::size_t>(length), in,
                                      static_cast<std::size_t>(length)) == 0 &&
                  gcry_cipher_gettag(cipher.get(), body + length, kGcmTagSize) == 0;
  if (!ok) {
    release_out(buffer);
    return kKrInternal;
  }
  *out = buffer;
  // `out_length` may be null, unlike `out`.
  if (out_length != nullptr) *out_length = static_cast<int>(total);
  return kKrOk;
}

int gcm_open(const unsigned char* key, int key_length, const unsigned char* in, int length,
             unsigned char** out, int* out_length) {
  clear_out(out, out_length);
  const int algorithm = aes_of(key_length);
  if (algorithm == 0 || key == nullptr || !valid_input(in, length) || out == nullptr) {
    return kKrBadArgument;
  }
  // Too short to hold even a nonce and a tag. The test also keeps the subtraction below from
  // wrapping; input of exactly that size is a sealed empty message.
  if (static_cast<std::size_t>(length) < kGcmNonceSize + kGcmTagSize) return kKrDecryptFailed;
  const std::size_t body_length = static_cast<std::size_t>(length) - kGcmNonceSize - kGcmTagSize;
  const unsigned char* body = in + kGcmNonceSize;
  unsigned char* buffer = allocate_out(body_length);
  gcry::Cipher cipher =
      open_cipher(algorithm, GCRY_CIPHER_MODE_GCM, key, key_length, in, kGcmNonceSize);
  if (buffer == nullptr || !cipher ||
      gcry_cipher_decrypt(cipher.get(), buffer, body_length, body, body_length) != 0) {
    release_out(buffer);
    return kKrInternal;
  }
  // Plain text of data whose tag does not match never leaves the engine.
  if (gcry_cipher_checktag(cipher.get(), body + body_length, kGcmTagSize) != 0) {
    release_out(buffer);
    return kKrDecryptFailed;
  }
  *out = buffer;
  if (out_length != nullptr) *out_length = static_cast<int>(body_length);
  return kKrOk;
}

// Encrypting writes up to 16 bytes more than `length`, and `dst` must have room for them.
// `written` stays 0 unless the call succeeds.
int cbc_crypt(const unsigned char* key, int key_length, const unsigned char* iv,
              const unsigned char* in, int length, bool encrypt, unsigned char* dst,
              std::size_t* written) {
  *written = 0;
  const int algorithm = aes_of(key_length);
  if (int rc = check_cbc_arguments(algorithm != 0, key, iv, in, length, encrypt, dst);
      rc != kKrOk) {
    return rc;
  }
  gcry::Cipher cipher =
      open_cipher(algorithm, GCRY_CIPHER_MODE_CBC, key, key_length, iv, kAesBlockSize);
  if (!cipher) return kKrInternal;
  const auto n = static_cast<std::size_t>(length);
  if (encrypt) {
    // PKCS#7: 1 to 16 bytes, each holding the count.
    const std::size_t pad = kAesBlockSize - n % kAesBlockSize;
    // Copies the input into `dst` first and encrypts there in place, which the null input below
    // asks for; memmove allows the two buffers to overlap. For 20 bytes the padding is 12 and the
    // result 32; for 32 bytes a whole block of 16 is added, giving 48.
    if (n > 0) std::memmove(dst, in, n);
    std::memset(dst + n, static_cast<int>(pad), pad);
    if (gcry_cipher_encrypt(cipher.get(), dst, n + pad, nullptr, 0) != 0) return kKrInternal;
    *written = n + pad;
    return kKrOk;
  }
  // From here `n` must be at least one block, as the check reads the last 16 bytes of `dst`.
  if (gcry_cipher_decrypt(cipher.get(), dst, n, in, n) != 0) return kKrInternal;
  // The padding is checked without branching on the plain bytes.
  const unsigned pad = dst[n - 1];
  unsigned bad = static_cast<unsigned>(pad == 0) | static_cast<unsigned>(pad > kAesBlockSize);
  // Runs 16 times whatever the padding says. With a last byte of 4, bytes 1 to 4 from the end must
  // equal 4, and for the other 12 `in_pad` is 0, so their mismatch does not count.
  for (std::size_t i = 1; i <= kAesBlockSize; ++i) {
    const unsigned in_pad = static_cast<unsigned>(i <= pad);
    bad |= in_pad & static_cast<unsigned>(dst[n - i] != pad);
  }
  if (bad != 0) {
    // Removes the decrypted bytes, which already stand in the caller's buffer.
    secure_wipe(dst, n);
    return kKrDecryptFailed;
  }
  *written = n - pad;
  return kKrOk;
}

}  // namespace krcrypto
