// Checks by the openssl command (run through sh) of the files that a test wrote, so that the
// engine's output is proven standard: a certificate that `openssl verify` accepts, a key that
// `openssl pkeyutl` opens with, a signature that `openssl dgst -verify` takes.
//
//   testing_files::write_file(testing_pki::checks_folder() / "flow_alice.crt", cert);
//   testing_pki::expect_command("openssl verify -CAfile \"$PKI/ca.crt\" flow_alice.crt");
//
// The same suites run on Linux and, under Wine, on Windows. On Linux a check runs at once. A
// Windows program cannot start the Linux command: there each check is written down, and the
// ctest test <program>.openssl_checks runs them on the build machine once the program has
// ended (mevhelp_openssl_checks in tests/support/CMakeLists.txt sets that up). Every file a
// check reads must therefore stay in checks_folder(), under a name no other test uses.
#ifndef MEVHELP_TESTS_SUPPORT_OPENSSL_CHECKS_H_
#define MEVHELP_TESTS_SUPPORT_OPENSSL_CHECKS_H_

#include <filesystem>
#include <string>

namespace testing_pki {

// The folder the checks run in: a temporary folder of this process, removed at exit (Linux),
// or the folder that the build names in MEVHELP_CHECKS_DIR, emptied on the first call
// (Windows).
const std::filesystem::path& checks_folder();

// A shell command run in checks_folder(), with $PKI naming the test PKI's folder, that must
// succeed (or, with `succeeds` false, fail); otherwise the test that asked fails.
void expect_command(const std::string& command, bool succeeds = true);

}  // namespace testing_pki

#endif  // MEVHELP_TESTS_SUPPORT_OPENSSL_CHECKS_H_
