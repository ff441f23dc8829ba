// What the engine tests' fixture does differently on each system (openssl_fixture_posix.cc,
// openssl_fixture_win.cc); the rest of the fixture is shared (openssl_fixture.cc).
#ifndef MEVHELP_TESTS_SIBLINGS_KRCRYPTO_FIXTURE_SYSTEM_H_
#define MEVHELP_TESTS_SIBLINGS_KRCRYPTO_FIXTURE_SYSTEM_H_

#include <filesystem>
#include <string>

namespace krtest::system_side {

// Makes and returns the folder scratch() names.
std::filesystem::path make_scratch();
// Removes what make_scratch made when the process ends (when the system's checks are done).
void leave_scratch(const std::filesystem::path& dir);
// Runs the check now, or writes it down for the build machine to run after the program.
void command_check(const std::string& command, bool succeeds);

}  // namespace krtest::system_side

#endif  // MEVHELP_TESTS_SIBLINGS_KRCRYPTO_FIXTURE_SYSTEM_H_
