// Helpers of the krcrypto engine suites: engines made from the test PKI (support/test_pki.h),
// engine buffers taken and released, and a scratch folder for the openssl command, which checks
// that the engine's output is standard (with support/openssl_reference.h).
#ifndef MEVHELP_TESTS_SIBLINGS_KRCRYPTO_ENGINE_FIXTURE_H_
#define MEVHELP_TESTS_SIBLINGS_KRCRYPTO_ENGINE_FIXTURE_H_

#include <krcrypto/krcrypto.h>

#include <filesystem>
#include <memory>
#include <string>

namespace krtest {

// This test process's own folder, removed at exit.
const std::filesystem::path& scratch();

// Runs a shell command in scratch(), with $PKI naming the test PKI's folder; its exit status.
int run(const std::string& command);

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
