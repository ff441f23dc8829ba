// The test PKI: keys, requests and certificates made once per build by the openssl command
// (make_test_pki.sh), read by the tests that need real keys.
//
//   "Test CA" (ca)                     self-signed root
//     "Test Intermediate CA"           issued by Test CA, CA with path length 0
//       dave                           CN=dave
//     alice                            CN=alice, emailAddress=alice@example.com,
//                                      subjectAltName DNS:alice.example.com
//     alice_expired                    alice's key, expired yesterday
//     bob, carol                       CN=bob, CN=carol
//     not_a_ca                         may sign certificates (key usage), but CA:FALSE
//       eve                            CN=eve
//     tls_server                       the TLS servers' certificate: 127.0.0.1 and localhost
//       tls_leaf_issued                localhost, issued by a certificate that is no CA
//     tls_wrong_host                   the TLS servers' certificate for another host name
//   "Other CA" (other_ca)              self-signed, trusted by no test engine
//     mallory                          CN=alice
//
// The TLS certificates are on EC keys, for server authentication; tls_leaf_issued_chain.crt
// holds tls_leaf_issued with its issuer. The other leaf certificates are version 3, not CAs,
// for signatures and key encipherment. alice_csr is
// the request of alice's key. Every key is RSA-2048 PEM (PKCS#8, not encrypted). With them,
// what OpenSSL made from them, for suites that cannot call OpenSSL (the Windows build's).
//
//   const testing_pki::Pki& p = testing_pki::pki();
//   InitCrypto(1, "alice", p.alice_key, p.alice_crt, p.ca_crt);
//   testing_pki::pki_file("ca.crt");   // the file itself, for the openssl command
#ifndef MEVHELP_TESTS_SUPPORT_TEST_PKI_H_
#define MEVHELP_TESTS_SUPPORT_TEST_PKI_H_

#include <filesystem>
#include <string>

namespace testing_pki {

// The key OpenSSL wrapped for alice and for carol, and the message carol signed.
inline const std::string kWrappedKey(32, 'Z');
inline const std::string kSignedMessage = "the signed message";

struct Pki {
  std::string ca_key, ca_crt;
  std::string intermediate_key, intermediate_crt;
  std::string other_ca_key, other_ca_crt;
  std::string alice_key, alice_crt, alice_csr, alice_expired_crt;
  std::string bob_key, bob_crt;
  std::string carol_key, carol_crt;
  std::string dave_key, dave_crt;
  // eve's certificate followed by its issuer's, not_a_ca's.
  std::string eve_chain_crt;
  std::string mallory_key, mallory_crt;
  // alice's key as PKCS#1 RSAPrivateKey ("RSA PRIVATE KEY"), not PKCS#8.
  std::string alice_pkcs1_key;
  // Public keys as `openssl pkey -pubout` writes them (PEM; alice's also as DER).
  std::string alice_pub, alice_pub_der, carol_pub;
  // kWrappedKey wrapped with RSA-OAEP (SHA-256, MGF1 SHA-256) for alice and for carol.
  std::string wrapped_for_alice, wrapped_for_carol;
  // carol's PKCS#1 v1.5 SHA-256 signature of kSignedMessage.
  std::string carol_signature;
  // alice_csr with a byte of its subject changed after signing.
  std::string tampered_csr;
};

// Read on first call; a file that is missing fails the test that asked.
const Pki& pki();

// A file of the PKI folder, e.g. "ca.crt". The folder is shared by every test: read only.
std::filesystem::path pki_file(const std::string& name);

}  // namespace testing_pki

#endif  // MEVHELP_TESTS_SUPPORT_TEST_PKI_H_
