// Keys and certificates made once per build by the `openssl` command (make_test_pki.sh), and
// checks that the engine's output is standard, made by OpenSSL.
//
// The PKI: "Test CA" (ca.key/ca.crt); alice (CN=alice, emailAddress=alice@example.com,
// subjectAltName DNS:alice.example.com) and carol, both issued by Test CA; alice_expired
// (alice's key, expired yesterday); "Other CA", self-signed and trusted by nobody, and mallory
// issued by it; alice.csr, a request of alice's key; bob, issued by Test CA for the crypto
// wrapper suites of the Windows build. With them, what OpenSSL made from them
// for the engine to read (public keys, wrapped keys, a signature, a tampered request).
//
// The same tests run on Linux and, under Wine, on Windows. Checks that need the openssl
// command (check, expect_opens, expect_signed) run at once on Linux; a Windows program cannot
// start it, so there they are written down and run on the build machine when the program has
// ended (the test krcrypto_engine_test.openssl_checks), on the files the program wrote.
#ifndef MEVHELP_TESTS_CRYPTO_ENGINE_OPENSSL_FIXTURE_H_
#define MEVHELP_TESTS_CRYPTO_ENGINE_OPENSSL_FIXTURE_H_

#include <krcrypto/krcrypto.h>

#include <filesystem>
#include <memory>
#include <string>

namespace krtest {

// The key OpenSSL wrapped for alice and for carol, and the message carol signed.
inline const std::string kWrappedKey(32, 'Z');
inline const std::string kSignedMessage = "the signed message";

struct Pki {
  std::filesystem::path dir;
  std::string ca_key, ca_crt;
  std::string alice_key, alice_crt, alice_expired_crt, alice_csr;
  std::string carol_key, carol_crt;
  std::string other_ca_crt, mallory_key, mallory_crt;
  // alice's key as PKCS#1 RSAPrivateKey ("RSA PRIVATE KEY") rather than PKCS#8.
  std::string alice_pkcs1_key;
  // Public keys as `openssl pkey -pubout` writes them (PEM; alice's also as DER).
  std::string alice_pub, alice_pub_der, carol_pub;
  // kWrappedKey wrapped with RSA-OAEP (SHA-256, MGF1 SHA-256) for alice and for carol.
  std::string wrapped_for_alice, wrapped_for_carol;
  // carol's PKCS#1 v1.5 SHA-256 signature of kSignedMessage.
  std::string carol_signature;
  // alice.csr with a byte of its subject changed after signing.
  std::string tampered_csr;
};

// Read on first call from the folder the build made (read-only: tests write to scratch()).
const Pki& pki();
// The folder the tests write to: this process's own, removed at exit (Linux), or the one the
// later openssl checks read (Windows).
const std::filesystem::path& scratch();

// A shell command run in scratch() with $PKI naming the PKI folder: it must succeed (check)
// or fail (check_fails).
void check(const std::string& command);
void check_fails(const std::string& command);
// OpenSSL opens `wrapped` (RSA-OAEP SHA-256) with the private key and finds `plain`.
void expect_opens(const std::string& key_pem, const std::string& wrapped, const std::string& plain);
// OpenSSL finds `signature` a PKCS#1 v1.5 SHA-256 signature of `digest` by the certificate.
void expect_signed(const std::string& cert_pem, const std::string& digest,
                   const std::string& signature);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
// Whether only the file's owner may open it: mode 0600, or on Windows a DACL that grants the
// token's user and nobody else (the system's own account aside).
bool owner_only(const std::filesystem::path& path);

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

// References made by the system's own crypto library (OpenSSL EVP on Linux, CNG and crypt32
// on Windows), not by the engine.
std::string aes_cbc(const std::string& key, const std::string& iv, const std::string& data,
                    bool encrypt);
// Opens nonce (12) + ciphertext + tag (16); false on tag failure.
bool gcm_open(const std::string& key, const std::string& sealed, std::string* plain);
std::string sha256_of(const std::string& data);
std::string base64(const std::string& bytes);
std::string unbase64(const std::string& text);
// The DER form of a certificate's public key (SubjectPublicKeyInfo).
std::string public_der(const std::string& cert_pem);

}  // namespace krtest

#endif  // MEVHELP_TESTS_CRYPTO_ENGINE_OPENSSL_FIXTURE_H_
