// What a failed SaveToFile leaves as the system's error for the caller's log line, on every
// system: errno on POSIX, GetLastError on Windows. No temporary file stays behind.
#ifdef _WIN32
// clang-format off
#include <windows.h>
// clang-format on
#endif
#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
void clear_system_error() { SetLastError(ERROR_SUCCESS); }
long system_error() { return static_cast<long>(GetLastError()); }
constexpr bool kWindows = true;
#else
void clear_system_error() { errno = 0; }
long system_error() { return errno; }
constexpr bool kWindows = false;
#endif

struct SaveFailure {
  const char* name;
  std::function<std::string(const fs::path& folder)> target;  // makes the obstacle
  int code;
  long posix_error;    // errno
  long windows_error;  // GetLastError (winerror.h)
};
std::ostream& operator<<(std::ostream& os, const SaveFailure& c) { return os << c.name; }

class SaveFailureTest : public ::testing::TestWithParam<SaveFailure> {
 protected:
  const testing_files::TempFolder folder_;
};

TEST_P(SaveFailureTest, LeavesItsCauseAsTheSystemError) {
  const std::string target = GetParam().target(folder_.path());
  const unsigned char byte = 1;
  clear_system_error();
  EXPECT_EQ(SaveToFile(&byte, 1, target.c_str()), GetParam().code);
  EXPECT_EQ(system_error(), kWindows ? GetParam().windows_error : GetParam().posix_error);
  EXPECT_EQ(testing_files::list_tree(folder_.path()).find(".tmp"), std::string::npos);
}

// A folder in the file's place: POSIX's rename says what it is; Windows says what moving a
// file over a folder says there.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, SaveFailureTest,
    ::testing::Values(
        SaveFailure{"MissingFolder",
                    [](const fs::path& f) { return testing_files::utf8(f / "missing" / "a.crt"); },
                    kKrFileError, ENOENT, 3 /* ERROR_PATH_NOT_FOUND */},
        SaveFailure{"FolderInTheFilesPlace",
                    [](const fs::path& f) {
                      fs::create_directory(f / "alice.crt");
                      return testing_files::utf8(f / "alice.crt");
                    },
                    kKrFileError, EISDIR, 5 /* ERROR_ACCESS_DENIED */},
        SaveFailure{"FileInTheFoldersPlace",
                    [](const fs::path& f) {
                      testing_files::write_file(f / "cert", "a file");
                      return testing_files::utf8(f / "cert" / "alice.crt");
                    },
                    kKrFileError, ENOTDIR, 3 /* ERROR_PATH_NOT_FOUND */},
        SaveFailure{"TrailingSeparator",
                    [](const fs::path& f) { return testing_files::utf8(f / "alice.crt") + "/"; },
                    kKrBadArgument, EINVAL, 87 /* ERROR_INVALID_PARAMETER */}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
