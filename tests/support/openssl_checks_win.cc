/*
 * Appends a check to openssl_checks.txt in the folder that the environment names, rather than
 * running it. A check that cannot be recorded fails the current test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/environment.h"
#include "support/openssl_checks.h"
#include "support/temp_folder.h"

namespace testing_pki {

const std::filesystem::path& checks_folder() {
  static const std::filesystem::path folder = [] {
    const std::optional<std::string> named = test_env::get("MEVHELP_CHECKS_DIR");
    if (!named || named->empty()) {
      ADD_FAILURE() << "MEVHELP_CHECKS_DIR names no folder for the openssl checks";
      return std::filesystem::temp_directory_path() / "mevhelp-openssl-checks";
    }
    const std::filesystem::path made = testing_files::from_utf8(*named);
    std::error_code ignored;
    // Runs once, in the static's initializer: checks left by an earlier run are dropped, while
    // those of this process add up.
    std::filesystem::remove_all(made, ignored);
    std::filesystem::create_directories(made);
    return made;
  }();
  return folder;
}

// One line a check: "<test>\t<0 when it must succeed, 1 when it must fail>\t<command>".
void expect_command(const std::string& command, bool succeeds) {
  // Null when no test is running; the check is then listed under "?".
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "?";
  // A line break would split the record, and its remainder would read as another check.
  if (command.find('\n') != std::string::npos) {
    ADD_FAILURE() << "a check must be one line: " << command;
    return;
  }
  std::ofstream list(checks_folder() / "openssl_checks.txt", std::ios::binary | std::ios::app);
  list << name << '\t' << (succeeds ? 0 : 1) << '\t' << command << '\n';
  if (!list) ADD_FAILURE() << "cannot write down the check " << command;
}

}  // namespace testing_pki
