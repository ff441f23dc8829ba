// Base64 (standard alphabet, padding, no line breaks) by the system's own crypto library, as
// the reference the library's codec is checked against: OpenSSL on Linux, crypt32 on Windows.
#ifndef MEVHELP_TESTS_CRYPTO_BASE64_REFERENCE_BASE64_H_
#define MEVHELP_TESTS_CRYPTO_BASE64_REFERENCE_BASE64_H_

#include <string>

#ifdef _WIN32
#include "support/windows_reference.h"

inline std::string reference_base64(const std::string& bytes) { return winref::base64(bytes); }
#else
#include <openssl/evp.h>

inline std::string reference_base64(const std::string& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}
#endif

#endif  // MEVHELP_TESTS_CRYPTO_BASE64_REFERENCE_BASE64_H_
