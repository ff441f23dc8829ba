/*
 * Turns text into Base64 cipher text and back, in buffers the caller owns. The exported function
 * runs crypt_text inside guarded, because the work allocates and may throw. crypt_text checks the
 * arguments, lets cbc_crypt fill a scratch buffer and passes the finished result to deliver, which
 * alone writes to the caller's memory. A failure on the way therefore leaves both out and
 * *out_length as they were.
 */
#include <krcrypto/krcrypto.h>

#include <cstring>
#include <limits>
#include <string>

#include "base64.h"
#include "guarded.h"
#include "secure_bytes.h"
#include "symmetric.h"

namespace {

constexpr std::size_t kKeySize = 16;

// Copies `n` bytes into the caller's buffer when they fit its capacity *out_length.
int deliver(const unsigned char* p, std::size_t n, char* out, int* out_length) {
  // The cast needs a capacity that is not negative, which crypt_text has checked.
  if (n > static_cast<std::size_t>(*out_length)) return kKrOutputTooLarge;
  if (n > 0) std::memcpy(out, p, n);
  *out_length = static_cast<int>(n);
  return kKrOk;
}

// The work of aes_128_cbc, which may throw.
int crypt_text(const char* in, const char* key, const char* iv, char* out, int* out_length,
               int direction) {
  // The null tests come first because the later ones dereference out_length and measure key and
  // iv.
  if (in == nullptr || key == nullptr || iv == nullptr || out == nullptr || out_length == nullptr ||
      *out_length < 0 || std::strlen(key) < kKeySize || std::strlen(iv) < kKeySize) {
    return kKrBadArgument;
  }
  const auto* key_bytes = reinterpret_cast<const unsigned char*>(key);
  const auto* iv_bytes = reinterpret_cast<const unsigned char*>(iv);
  const std::size_t in_length = std::strlen(in);
  // Halving leaves room for the padding block and for Base64's growth by a third, so the later
  // casts to int hold.
  if (in_length > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) {
    return kKrOutputTooLarge;
  }
  std::size_t written = 0;
  if (direction != 0) {
    // Padding adds 1 to 16 bytes: 5 become 16, and 16 become 32.
    krcrypto::SecureBytes cipher(in_length + krcrypto::kAesBlockSize);
    int rc = krcrypto::cbc_crypt(key_bytes, kKeySize, iv_bytes,
                                 reinterpret_cast<const unsigned char*>(in),
                                 static_cast<int>(in_length), true, cipher.data(), &written);
    if (rc != kKrOk) return rc;
    std::string text = krcrypto::base64_encode(cipher.data(), written) + "\n";
    // For 5 bytes of input, 16 cipher bytes give 24 characters plus the line end, so the capacity
    // must be at least 25.
    return deliver(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out,
                   out_length);
  }
  std::optional<krcrypto::SecureBytes> cipher = krcrypto::base64_decode(in);
  if (!cipher) return kKrBadArgument;
  krcrypto::SecureBytes plain(cipher->size() + krcrypto::kAesBlockSize);
  int rc = krcrypto::cbc_crypt(key_bytes, kKeySize, iv_bytes, cipher->data(),
                               static_cast<int>(cipher->size()), false, plain.data(), &written);
  if (rc != kKrOk) return rc;
  // No NUL is added, so the caller must go by *out_length.
  return deliver(plain.data(), written, out, out_length);
}

}  // namespace

int aes_128_cbc(const char* in, const char* key, const char* iv, char* out, int* out_length,
                int direction) {
  return krcrypto::guarded(
      [&]() -> int { return crypt_text(in, key, iv, out, out_length, direction); });
}
