/*
 * Hashes a buffer with SHA-256 in one libgcrypt call, once ready() has succeeded.
 */
#include <krcrypto/krcrypto.h>

#include "gcrypt_support.h"

int sha256(const unsigned char* data, int length, unsigned char* digest) {
  if (digest == nullptr || length < 0 || (data == nullptr && length > 0)) return kKrBadArgument;
  if (!krcrypto::gcry::ready()) return kKrInternal;
  // Gives the hash a real address when empty input comes with a null pointer.
  static const unsigned char kEmpty = 0;
  gcry_md_hash_buffer(GCRY_MD_SHA256, digest, data != nullptr ? data : &kEmpty,
                      static_cast<std::size_t>(length));
  return kKrOk;
}
