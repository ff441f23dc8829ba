// Keys and certificates made once per build by the `openssl` command (make_test_pki.sh), and
// OpenSSL EVP checks that the engine's output is standard.
//
// The PKI: "Test CA" (ca.key/ca.crt); alice (CN=alice, emailAddress=alice@example.com,
// subjectAltName DNS:alice.example.com) and carol, both issued by Test CA; alice_expired
// (alice's key, expired yesterday); "Other CA", self-signed and trusted by nobody, and mallory
// issued by it; alice.csr, a request of alice's key.
#ifndef MEVHELP_TESTS_CRYPTO_ENGINE_OPENSSL_FIXTURE_H_
#define MEVHELP_TESTS_CRYPTO_ENGINE_OPENSSL_FIXTURE_H_

#include <krcrypto/krcrypto.h>

#include <filesystem>
#include <memory>
#include <string>

namespace krtest {

struct Pki {
  std::filesystem::path dir;
  std::string ca_key, ca_crt;
  std::string alice_key, alice_crt, alice_expired_crt, alice_csr;
  std::string carol_key, carol_crt;
  std::string other_ca_crt, mallory_key, mallory_crt;
};

// Read on first call from the folder the build made (read-only: tests write to scratch()).
const Pki& pki();
// This test process's own folder, removed at exit.
const std::filesystem::path& scratch();

// Runs a shell command in scratch(), with $PKI naming the PKI folder; its exit status.
int run(const std::string& command);
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// An engine released with DeleteCrypto.
struct EngineDeleter {
  void operator()(IKrCrypto* e) const { DeleteCrypto(e); }
};
using EnginePtr = std::unique_ptr<IKrCrypto, EngineDeleter>;
// A new engine initialised with the texts (empty = null); fails the test when Init fails.
EnginePtr make_engine(const std::string& identity, const std::string& key, const std::string& cert,
                      const std::string& ca);

// Copies an engine buffer and releases it with Free.
std::string take(void* buffer, int length);
std::string take_text(char* text);

// OpenSSL EVP references.
std::string oaep_encrypt(const std::string& cert_or_pubkey_pem, const std::string& plain);
std::string oaep_decrypt(const std::string& key_pem, const std::string& wrapped);
std::string sign_digest(const std::string& key_pem, const std::string& digest);
bool verify_digest(const std::string& cert_pem, const std::string& digest,
                   const std::string& signature);
std::string aes_cbc(const std::string& key, const std::string& iv, const std::string& data,
                    bool encrypt);
// Opens nonce (12) + ciphertext + tag (16); nullopt-like empty flag on tag failure.
bool gcm_open(const std::string& key, const std::string& sealed, std::string* plain);
std::string sha256_of(const std::string& data);
std::string base64(const std::string& bytes);
std::string unbase64(const std::string& text);
// The public key of a key or certificate PEM as PEM ("PUBLIC KEY") and its DER form.
std::string public_pem(const std::string& key_or_cert_pem);
std::string public_der(const std::string& key_or_cert_pem);

}  // namespace krtest

#endif  // MEVHELP_TESTS_CRYPTO_ENGINE_OPENSSL_FIXTURE_H_
