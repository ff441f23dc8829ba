// The engine suites' fixture on Linux: a temporary scratch folder, and openssl checks run at
// once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "siblings/krcrypto/engine_fixture.h"
#include "support/shell_command.h"
#include "support/temp_folder.h"
#include "support/test_pki.h"

namespace krtest {

bool owner_only(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0777) == 0600;
}

namespace system_side {

const std::filesystem::path& scratch_folder() {
  static const testing_files::TempFolder folder;
  return folder.path();
}

void command_check(const std::string& command, bool succeeds) {
  const int status = testing_files::run_command(
                         "cd " + testing_files::quoted(scratch()) + " && export PKI=" +
                         testing_files::quoted(testing_pki::pki_file("")) + " && " + command)
                         .status;
  EXPECT_EQ(status == 0, succeeds) << command;
}

}  // namespace system_side
}  // namespace krtest
