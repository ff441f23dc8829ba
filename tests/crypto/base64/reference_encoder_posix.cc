/*
 * Encodes bytes with OpenSSL as a reference text, cut to the length EVP_EncodeBlock returns, which
 * drops the NUL that the extra character holds.
 */
#include <openssl/evp.h>

#include "crypto/base64/reference_encoder.h"

namespace base64_test {

std::string reference_encode(const std::string& bytes) {
  std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  text.resize(n);
  return text;
}

}  // namespace base64_test
