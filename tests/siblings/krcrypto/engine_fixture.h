// Helpers of the krcrypto engine suites: engines made from the test PKI (support/test_pki.h),
// engine buffers taken and released, and checks by the openssl command that the engine's
// output is standard (support/openssl_checks.h, which says how they run on Windows).
#ifndef MEVHELP_TESTS_SIBLINGS_KRCRYPTO_ENGINE_FIXTURE_H_
#define MEVHELP_TESTS_SIBLINGS_KRCRYPTO_ENGINE_FIXTURE_H_

#include <krcrypto/krcrypto.h>

#include <filesystem>
#include <memory>
#include <string>

namespace krtest {

// The folder the tests write to, where the openssl checks read (testing_pki::checks_folder).
const std::filesystem::path& scratch();

// A shell command run in scratch(), with $PKI naming the test PKI's folder, that must succeed
// (check) or fail (check_fails).
void check(const std::string& command);
void check_fails(const std::string& command);
// OpenSSL opens `wrapped` (RSA-OAEP, SHA-256) with the private key and finds `plain`.
void expect_opens(const std::string& key_pem, const std::string& wrapped, const std::string& plain);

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

}  // namespace krtest

#endif  // MEVHELP_TESTS_SIBLINGS_KRCRYPTO_ENGINE_FIXTURE_H_
