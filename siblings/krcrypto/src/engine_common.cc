/*
 * Implements engine operations that need no engine state: decoding Base64 arguments, handing
 * results out as Base64, the AES wrappers with the self-test, and the public key output. Inputs
 * are checked here, the work goes to the cipher, hash and Base64 functions, and results leave
 * through the buffer functions or, for the public key, in the caller's own arrays. Temporary
 * copies of secrets are wiped before return.
 */
#include "engine_common.h"

#include <krcrypto/krcrypto.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "base64.h"
#include "buffers.h"
#include "random.h"
#include "symmetric.h"

namespace krcrypto {

// Only A to Z are folded; other bytes must match exactly. The sizes are compared first because
// std::equal reads as many characters of b as a has.
bool same_name(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<SecureBytes> decode_input(const char* text, int length) {
  if (text == nullptr || length <= 0) return std::nullopt;
  // The search is bounded by length, so the text needs no NUL. "QUJD" followed by a NUL, given
  // with length 9, is decoded as four characters.
  const void* nul = std::memchr(text, 0, static_cast<std::size_t>(length));
  const std::size_t n =
      nul != nullptr ? static_cast<const char*>(nul) - text : static_cast<std::size_t>(length);
  return base64_decode(std::string_view(text, n));
}

std::optional<SecureBytes> decode_digest(const char* text, int length) {
  std::optional<SecureBytes> digest = decode_input(text, length);
  if (!digest || digest->size() != 32) return std::nullopt;  // SHA-256
  return digest;
}

int hand_out_base64(const SecureBytes& bytes, char** out, int* out_length) {
  std::string text = base64_encode(bytes.data(), bytes.size());
  const int rc = hand_out_text(text, out, out_length);
  // Comes after the hand-out, whatever its result, so that no failure leaves the key's text in
  // freed memory.
  secure_wipe(text.data(), text.size());
  return rc;
}

int hand_out_digest(const SecureBytes& recovered, const char* expected, char** out,
                    int* out_length) {
  const std::string text = base64_encode(recovered.data(), recovered.size());
  // Compares the encoded texts exactly, so `expected` must be in the form base64_encode writes:
  // same case, no line breaks.
  if (expected != nullptr && *expected != '\0' && text != expected) return kKrBadSignature;
  return hand_out_text(text, out, out_length);
}

int gcm_self_test() {
  unsigned char key[32];
  static const unsigned char kBlock[] = "krcrypto self-test block";
  if (!random_bytes(key, sizeof key)) return kKrInternal;
  unsigned char* sealed = nullptr;
  int sealed_length = 0;
  unsigned char* opened = nullptr;
  int opened_length = 0;
  // The NUL of kBlock is sealed as well, so the opened length must come to 25.
  int rc = gcm_seal(key, sizeof key, kBlock, sizeof kBlock, &sealed, &sealed_length);
  if (rc == kKrOk) rc = gcm_open(key, sizeof key, sealed, sealed_length, &opened, &opened_length);
  if (rc == kKrOk && (opened_length != static_cast<int>(sizeof kBlock) ||
                      std::memcmp(opened, kBlock, sizeof kBlock) != 0)) {
    rc = kKrInternal;
  }
  // Both pointers start at null, so this also holds when sealing or opening failed.
  release_out(sealed);
  release_out(opened);
  secure_wipe(key, sizeof key);
  return rc == kKrOk ? kKrOk : kKrInternal;
}

int gcm_crypto_data(const unsigned char* in, int length, const unsigned char* key, int key_length,
                    int direction, unsigned char** out, int* out_length, int reserved) {
  if (reserved != 0) {
    // Neither cipher function runs on this path, so the outputs have to be cleared here.
    clear_out(out, out_length);
    return kKrBadArgument;
  }
  return direction != 0 ? gcm_seal(key, key_length, in, length, out, out_length)
                        : gcm_open(key, key_length, in, length, out, out_length);
}

int cbc_hand_out(const unsigned char* data, int length, const unsigned char* key, int key_length,
                 const unsigned char* iv, int direction, unsigned char** out, int* out_length) {
  clear_out(out, out_length);
  // Leaves room for one more block, so that the padded length still fits the int output.
  if (out == nullptr || length < 0 ||
      length > std::numeric_limits<int>::max() - static_cast<int>(kAesBlockSize)) {
    return kKrBadArgument;
  }
  // PKCS#7 adds between 1 byte and a whole block: 16 bytes of plain text become 32 of cipher text.
  const std::size_t capacity = static_cast<std::size_t>(length) + kAesBlockSize;
  unsigned char* buffer =
      allocate_out(capacity, direction != 0 ? Holds::kCipherText : Holds::kSecret);
  if (buffer == nullptr) return kKrInternal;
  std::size_t written = 0;
  const int rc = cbc_crypt(key, key_length, iv, data, length, direction != 0, buffer, &written);
  if (rc != kKrOk) {
    release_out(buffer);
    return rc;
  }
  // allocate_out put its NUL after the full capacity, but the result is often shorter. The extra
  // byte it reserved keeps this in bounds even when the capacity is used up.
  buffer[written] = 0;
  *out = buffer;
  if (out_length != nullptr) *out_length = static_cast<int>(written);
  return kKrOk;
}

int put_public_key(std::string_view pem_text, const unsigned char* der, std::size_t der_length,
                   int pem_capacity, int detail_capacity, char* pem, int* pem_length, char* detail,
                   int* detail_length) {
  unsigned char digest[32];
  if (pem_text.empty() || der_length == 0 || der_length > std::numeric_limits<int>::max() ||
      sha256(der, static_cast<int>(der_length), digest) != kKrOk) {
    return kKrInternal;
  }
  const std::string fingerprint = hex(digest, sizeof digest);
  // Negative capacities are refused before the casts, which would turn them into huge sizes. The
  // fingerprint needs 64 characters. Both texts are measured before either is copied.
  if (pem_capacity < 0 || detail_capacity < 0 ||
      pem_text.size() > static_cast<std::size_t>(pem_capacity) ||
      fingerprint.size() > static_cast<std::size_t>(detail_capacity)) {
    return kKrOutputTooLarge;
  }
  // Texts of a known length, with no NUL after them: the lengths say where they end.
  std::copy(pem_text.begin(), pem_text.end(), pem);
  std::copy(fingerprint.begin(), fingerprint.end(), detail);
  *pem_length = static_cast<int>(pem_text.size());
  *detail_length = static_cast<int>(fingerprint.size());
  return kKrOk;
}

}  // namespace krcrypto
