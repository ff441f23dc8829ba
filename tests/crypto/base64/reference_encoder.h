// A Base64 encoder of the system's to check the library's against: OpenSSL's EVP_EncodeBlock
// on POSIX, crypt32's CryptBinaryToStringA on Windows (both: the standard alphabet, padding,
// no line breaks).
#ifndef MEVHELP_TESTS_CRYPTO_BASE64_REFERENCE_ENCODER_H_
#define MEVHELP_TESTS_CRYPTO_BASE64_REFERENCE_ENCODER_H_

#include <string>

namespace base64_test {

std::string reference_encode(const std::string& bytes);

}  // namespace base64_test

#endif  // MEVHELP_TESTS_CRYPTO_BASE64_REFERENCE_ENCODER_H_
