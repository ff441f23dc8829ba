/*
 * Encrypts and decrypts with AES in GCM and CBC modes through OpenSSL, with the key length in
 * bytes choosing the cipher. The GCM pair allocates its own output and shares one layout, nonce
 * then body then tag, so gcm_open takes apart what gcm_seal builds. A GCM buffer reaches the
 * caller only after the last step has succeeded and is released on failure. CBC runs both
 * directions through one function, which takes the IV from the caller and writes into the caller's
 * buffer.
 */
#include "symmetric.h"

#include <krcrypto/krcrypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>

#include <limits>

#include "buffers.h"
#include "ossl.h"

namespace krcrypto {
namespace {

// Null marks an unsupported key length, which both GCM functions turn into kKrBadArgument.
const EVP_CIPHER* gcm_cipher(int key_length) {
  switch (key_length) {
    case 16:
      return EVP_aes_128_gcm();
    case 24:
      return EVP_aes_192_gcm();
    case 32:
      return EVP_aes_256_gcm();
    default:
      return nullptr;
  }
}

const EVP_CIPHER* cbc_cipher(int key_length) {
  switch (key_length) {
    case 16:
      return EVP_aes_128_cbc();
    case 24:
      return EVP_aes_192_cbc();
    case 32:
      return EVP_aes_256_cbc();
    default:
      return nullptr;
  }
}

// A null pointer is accepted only with length 0, so empty input needs no buffer.
bool valid_input(const unsigned char* in, int length) {
  return length >= 0 && (in != nullptr || length == 0);
}

int fail(int code) {
  ERR_clear_error();
  return code;
}

// Guards against a null data pointer for empty input, which EVP does not expect.
const unsigned char* nonnull(const unsigned char* p) {
  static const unsigned char kNothing = 0;
  return p != nullptr ? p : &kNothing;
}

}  // namespace

int gcm_seal(const unsigned char* key, int key_length, const unsigned char* in, int length,
             unsigned char** out, int* out_length) {
  clear_out(out, out_length);
  const EVP_CIPHER* cipher = gcm_cipher(key_length);
  if (cipher == nullptr || key == nullptr || !valid_input(in, length) || out == nullptr) {
    return kKrBadArgument;
  }
  // Added up as size_t because a length near INT_MAX would overflow an int here. The limit below
  // then makes the cast for out_length exact.
  const std::size_t total = kGcmNonceSize + static_cast<std::size_t>(length) + kGcmTagSize;
  if (total > static_cast<std::size_t>(std::numeric_limits<int>::max())) return kKrOutputTooLarge;
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  unsigned char* buffer = allocate_out(total, Holds::kCipherText);
  if (!ctx || buffer == nullptr) {
    release_out(buffer);
    return fail(kKrInternal);
  }
  unsigned char* nonce = buffer;
  unsigned char* body = buffer + kGcmNonceSize;
  int n = 0;
  int tail = 0;
  // The order matters: the nonce is drawn into the output first and read from there by the init
  // call, and the tag exists only after the final call. A fresh nonce for each message is
  // essential, since GCM breaks down when one repeats under the same key.
  const bool ok = RAND_bytes(nonce, static_cast<int>(kGcmNonceSize)) == 1 &&
                  EVP_EncryptInit_ex2(ctx.get(), cipher, key, nonce, nullptr) == 1 &&
                  EVP_EncryptUpdate(ctx.get(), body, &n, nonnull(in), length) == 1 &&
                  EVP_EncryptFinal_ex(ctx.get(), body + n, &tail) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG,
                                      static_cast<int>(kGcmTagSize), body + length) == 1;
  // GCM does not pad, so the body is as long as the input. The tag was placed at body + length on
  // that basis.
  if (!ok || n + tail != length) {
    release_out(buffer);
    return fail(kKrInternal);
  }
  *out = buffer;
  if (out_length != nullptr) *out_length = static_cast<int>(total);
  return kKrOk;
}

int gcm_open(const unsigned char* key, int key_length, const unsigned char* in, int length,
             unsigned char** out, int* out_length) {
  clear_out(out, out_length);
  const EVP_CIPHER* cipher = gcm_cipher(key_length);
  if (cipher == nullptr || key == nullptr || !valid_input(in, length) || out == nullptr) {
    return kKrBadArgument;
  }
  // Input of exactly nonce plus tag passes, being a sealed empty text with body_length 0. Anything
  // shorter would make body_length negative.
  if (static_cast<std::size_t>(length) < kGcmNonceSize + kGcmTagSize) return kKrDecryptFailed;
  const int body_length = length - static_cast<int>(kGcmNonceSize + kGcmTagSize);
  const unsigned char* nonce = in;
  const unsigned char* body = in + kGcmNonceSize;
  unsigned char tag[kGcmTagSize];
  // Copied out because the ctrl call takes a non-const pointer and the input is const.
  std::copy(body + body_length, body + body_length + kGcmTagSize, tag);
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  unsigned char* buffer = allocate_out(static_cast<std::size_t>(body_length));
  if (!ctx || buffer == nullptr) {
    release_out(buffer);
    return fail(kKrInternal);
  }
  int n = 0;
  int tail = 0;
  // The expected tag must be set before the final call, which compares it. The update already
  // writes plain text into buffer, so buffer must not be handed out yet.
  const bool setup =
      EVP_DecryptInit_ex2(ctx.get(), cipher, key, nonce, nullptr) == 1 &&
      EVP_DecryptUpdate(ctx.get(), buffer, &n, nonnull(body), body_length) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize), tag) == 1;
  if (!setup) {
    release_out(buffer);
    return fail(kKrInternal);
  }
  // The tag is checked here; plain text of data that fails it never leaves the engine.
  if (EVP_DecryptFinal_ex(ctx.get(), buffer + n, &tail) != 1 || n + tail != body_length) {
    release_out(buffer);
    return fail(kKrDecryptFailed);
  }
  *out = buffer;
  if (out_length != nullptr) *out_length = body_length;
  return kKrOk;
}

// EVP pads by default, so dst needs room for the next full block: 20 bytes encrypt to 32, 16 from
// the update and 16 from the final call. On failure *written stays 0 even if the update has
// already put bytes into dst.
int cbc_crypt(const unsigned char* key, int key_length, const unsigned char* iv,
              const unsigned char* in, int length, bool encrypt, unsigned char* dst,
              std::size_t* written) {
  *written = 0;
  const EVP_CIPHER* cipher = cbc_cipher(key_length);
  if (int rc = check_cbc_arguments(cipher != nullptr, key, iv, in, length, encrypt, dst);
      rc != kKrOk) {
    return rc;
  }
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return fail(kKrInternal);
  int n = 0;
  int tail = 0;
  if (EVP_CipherInit_ex2(ctx.get(), cipher, key, iv, encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CipherUpdate(ctx.get(), dst, &n, nonnull(in), length) != 1) {
    return fail(kKrInternal);
  }
  // When decrypting, the final call checks and removes the padding, so a failure here points to
  // the data, key or IV and not to an internal error.
  if (EVP_CipherFinal_ex(ctx.get(), dst + n, &tail) != 1) {
    return fail(encrypt ? kKrInternal : kKrDecryptFailed);
  }
  *written = static_cast<std::size_t>(n) + static_cast<std::size_t>(tail);
  return kKrOk;
}

}  // namespace krcrypto
