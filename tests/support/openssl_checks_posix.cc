/*
 * Runs a check at once through the shell, in a temporary folder made on first use and shared by
 * the whole process, and compares its success or failure with what the test expected.
 */
#include <gtest/gtest.h>

#include "support/openssl_checks.h"
#include "support/shell_command.h"
#include "support/temp_folder.h"
#include "support/test_pki.h"

namespace testing_pki {

const std::filesystem::path& checks_folder() {
  static const testing_files::TempFolder folder;
  return folder.path();
}

void expect_command(const std::string& command, bool succeeds) {
  const int status = testing_files::run_command(
                         "cd " + testing_files::quoted(checks_folder()) +
                         " && export PKI=" + testing_files::quoted(pki_file("")) + " && " + command)
                         .status;
  EXPECT_EQ(status == 0, succeeds) << command;
}

}  // namespace testing_pki
