// OpenSSL EVP itself, as the reference that the engine's results are checked against: what a
// peer that uses OpenSSL directly would make of the engine's output, and give it.
//
//   const std::string wrapped = testing_pki::oaep_encrypt(pki().alice_crt, key);
//   engine->RsaDecryptSessionKey(...wrapped...);   // must give key back
//
// A reference that cannot do its work fails the test that asked (ADD_FAILURE).
#ifndef MEVHELP_TESTS_SUPPORT_OPENSSL_REFERENCE_H_
#define MEVHELP_TESTS_SUPPORT_OPENSSL_REFERENCE_H_

#include <string>

namespace testing_pki {

// What both systems have: OpenSSL EVP on Linux; on Windows, where no OpenSSL library exists,
// the system's CNG and crypt32 (openssl_reference_win.cc).

// RSA PKCS#1 v1.5 signature of a SHA-256 digest by a certificate or public key PEM.
bool verify_digest(const std::string& cert_or_public_pem, const std::string& digest,
                   const std::string& signature);

// AES-CBC with PKCS#7 padding, 128, 192 or 256 by the key's size.
std::string aes_cbc(const std::string& key, const std::string& iv, const std::string& data,
                    bool encrypt);
// Opens AES-GCM nonce (12) + cipher text + tag (16) into `plain`; false when the tag fails.
bool gcm_open(const std::string& key, const std::string& sealed, std::string* plain);

std::string sha256_of(const std::string& data);
// Standard Base64 with padding and no line breaks; unbase64 gives "<not base64>" for others.
std::string base64(const std::string& bytes);
std::string unbase64(const std::string& text);
std::string hex(const std::string& bytes);

// The DER form of a certificate's public key (SubjectPublicKeyInfo); on Linux also of a
// private key's.
std::string public_der(const std::string& key_or_cert_pem);

#ifndef _WIN32
// Linux only. The suites that also run on Windows take what OpenSSL made with these from the
// test PKI's files (test_pki.h) and check the engine's output with the openssl command.

// RSA-OAEP with SHA-256 (and MGF1 SHA-256) to a certificate or public key PEM; from a private
// key PEM ("<decryption failed>" when the key does not open it).
std::string oaep_encrypt(const std::string& cert_or_public_pem, const std::string& plain);
std::string oaep_decrypt(const std::string& key_pem, const std::string& wrapped);

// RSA PKCS#1 v1.5 signature of a SHA-256 digest.
std::string sign_digest(const std::string& key_pem, const std::string& digest);

// The public key of a private key or certificate PEM, as PEM ("PUBLIC KEY").
std::string public_pem(const std::string& key_or_cert_pem);
#endif

}  // namespace testing_pki

#endif  // MEVHELP_TESTS_SUPPORT_OPENSSL_REFERENCE_H_
