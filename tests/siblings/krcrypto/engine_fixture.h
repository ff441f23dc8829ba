// Helpers of the krcrypto engine suites: engines made from the test PKI (support/test_pki.h),
// engine buffers taken and released, and checks by the openssl command that the engine's
// output is standard (with support/openssl_reference.h).
//
// The same suites run on Linux and, under Wine, on Windows. The openssl checks run at once on
// Linux; a Windows program cannot start the command, so there they are written down with the
// files they read and run on the build machine when the program has ended (the test
// krcrypto_engine_test.openssl_checks).
#ifndef MEVHELP_TESTS_SIBLINGS_KRCRYPTO_ENGINE_FIXTURE_H_
#define MEVHELP_TESTS_SIBLINGS_KRCRYPTO_ENGINE_FIXTURE_H_

#include <krcrypto/krcrypto.h>

#include <filesystem>
#include <memory>
#include <string>

namespace krtest {

// The folder the tests write to: this process's own, removed at exit (Linux), or the one the
// openssl checks read afterwards (Windows).
const std::filesystem::path& scratch();

// A shell command run in scratch(), with $PKI naming the test PKI's folder, that must succeed
// (check) or fail (check_fails).
void check(const std::string& command);
void check_fails(const std::string& command);
// OpenSSL opens `wrapped` (RSA-OAEP, SHA-256) with the private key and finds `plain`.
void expect_opens(const std::string& key_pem, const std::string& wrapped, const std::string& plain);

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

namespace system_side {
// What each system does its own way (engine_fixture_posix.cc, engine_fixture_win.cc).
const std::filesystem::path& scratch_folder();
void command_check(const std::string& command, bool succeeds);
}  // namespace system_side

}  // namespace krtest

#endif  // MEVHELP_TESTS_SIBLINGS_KRCRYPTO_ENGINE_FIXTURE_H_
