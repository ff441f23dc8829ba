// Whether a file is the user's alone, the form in which key files are kept.
//
//   EXPECT_TRUE(testing_files::owner_only(folder / "alice.key"));
#ifndef MEVHELP_TESTS_SUPPORT_OWNER_ONLY_H_
#define MEVHELP_TESTS_SUPPORT_OWNER_ONLY_H_

#include <filesystem>

namespace testing_files {

// True when only the file's owner may open it: mode 0600 on POSIX; on Windows a DACL that
// grants the token's user and nobody else (the system's own account aside). False when the
// file's permissions cannot be read.
bool owner_only(const std::filesystem::path& path);

}  // namespace testing_files

#endif  // MEVHELP_TESTS_SUPPORT_OWNER_ONLY_H_
