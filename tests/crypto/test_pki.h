// Keys and certificates made once per test program, and OpenSSL references to check the
// engine's results against.
//
// "Test CA" is a self-signed CA made with OpenSSL; alice and bob each get a key and a
// request from krcrypto's CreateReqPrivatePair and a certificate issued by a krcrypto engine
// that holds the CA's key. mallory's certificate is self-signed and trusted by nobody.
#ifndef MEVHELP_TESTS_CIPHERS_TEST_PKI_H_
#define MEVHELP_TESTS_CIPHERS_TEST_PKI_H_

#include <string>

namespace ciphers_test {

struct Pki {
  std::string ca_key, ca_crt;
  std::string alice_key, alice_crt;
  std::string bob_key, bob_crt;
  std::string mallory_key, mallory_crt;
};

// Made on first call (a few RSA-2048 keys).
const Pki& pki();

// AES-CBC with PKCS#7 padding (128, 192 or 256 by key size) through OpenSSL EVP.
std::string reference_aes_cbc(const std::string& key, const std::string& iv,
                              const std::string& data, bool encrypt);
// Whether `signature` is an RSA PKCS#1 v1.5 SHA-256 signature of `data` by the certificate.
bool reference_verify(const std::string& cert_pem, const std::string& data,
                      const std::string& signature);

}  // namespace ciphers_test

#endif  // MEVHELP_TESTS_CIPHERS_TEST_PKI_H_
