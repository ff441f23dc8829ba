/*
 * Computes a SHA-256 digest in one call into the caller's 32 bytes; null data is accepted only
 * with length 0, as the empty input.
 */
#include <krcrypto/krcrypto.h>
#include <openssl/evp.h>

int sha256(const unsigned char* data, int length, unsigned char* digest) {
  if (digest == nullptr || length < 0 || (data == nullptr && length > 0)) return kKrBadArgument;
  static const unsigned char kEmpty = 0;
  unsigned int written = 0;
  if (EVP_Digest(data != nullptr ? data : &kEmpty, static_cast<std::size_t>(length), digest,
                 &written, EVP_sha256(), nullptr) != 1 ||
      written != 32) {
    return kKrInternal;
  }
  return kKrOk;
}
