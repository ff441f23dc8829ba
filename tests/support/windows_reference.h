// Crypto references on Windows, made by the system (CNG and crypt32) and not by the engine
// under test, for the suites that check the engine's results. Each fails the running test
// when the system call fails.
#ifndef MEVHELP_TESTS_SUPPORT_WINDOWS_REFERENCE_H_
#define MEVHELP_TESTS_SUPPORT_WINDOWS_REFERENCE_H_

#include <string>

namespace winref {

// AES-CBC (128, 192 or 256 by key size) with PKCS#7 padding.
std::string aes_cbc(const std::string& key, const std::string& iv, const std::string& data,
                    bool encrypt);
// Opens AES-GCM nonce (12) + ciphertext + tag (16); false when the tag does not match.
bool gcm_open(const std::string& key, const std::string& sealed, std::string* plain);
std::string sha256(const std::string& data);
// Standard Base64 without line breaks, and back ("<not base64>" when it is not).
std::string base64(const std::string& bytes);
std::string unbase64(const std::string& text);
// The DER form of a PEM certificate's public key (SubjectPublicKeyInfo).
std::string public_der(const std::string& cert_pem);
// Whether `signature` is an RSA PKCS#1 v1.5 SHA-256 signature of `data` by the certificate.
bool verify(const std::string& cert_pem, const std::string& data, const std::string& signature);

}  // namespace winref

#endif  // MEVHELP_TESTS_SUPPORT_WINDOWS_REFERENCE_H_
