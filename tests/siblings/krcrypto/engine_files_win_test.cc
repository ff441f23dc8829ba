// The key file functions on Windows: what they refuse to read and the system error each
// refusal leaves, and saving over a target that another handle holds open.
// The refused files are made on the build machine beforehand (make_refused_key_files.sh), where a
// FIFO, a link and a sparse file can be made.
// clang-format off
#include <windows.h>
// clang-format on
#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "siblings/krcrypto/engine_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct ReadCase {
  const char* label;
  std::string path;
  int code;
  DWORD error;  // GetLastError after a failure
};

TEST(WindowsKeyFileTest, ReadsOnlyRegularFilesOfBoundedSize) {
  const std::string refused = KRTEST_REFUSED_FILES_DIR;
  const ReadCase cases[] = {
      {"regular file", refused + "/regular.key", kKrOk, ERROR_SUCCESS},
      {"FIFO: refused without waiting for a writer", refused + "/fifo.key", kKrFileError,
       ERROR_INVALID_PARAMETER},
      {"link to a regular file", refused + "/link.key", kKrFileError, ERROR_INVALID_PARAMETER},
      {"3 GiB, more than an int can count", refused + "/huge.key", kKrOutputTooLarge,
       ERROR_FILE_TOO_LARGE},
      {"device", "NUL", kKrFileError, ERROR_INVALID_PARAMETER},
      {"folder", refused, kKrFileError, ERROR_ACCESS_DENIED},
      {"missing", refused + "/missing.key", kKrFileError, ERROR_FILE_NOT_FOUND},
      {"no path", "", kKrBadArgument, ERROR_INVALID_PARAMETER},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    unsigned char* data = nullptr;
    int length = -1;
    SetLastError(ERROR_SUCCESS);
    ASSERT_EQ(ReadFromFile(c.path.c_str(), &data, &length), c.code);
    if (c.code == kKrOk) {
      EXPECT_EQ(krtest::take(data, length), "a regular file");
    } else {
      EXPECT_EQ(GetLastError(), c.error);
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(length, 0);
    }
  }
}

class HeldTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = krtest::scratch() / "held";
    fs::create_directories(dir_);
    target_ = dir_ / "alice.key";
    testing_files::write_file(target_, "old key");
  }
  // Opens the target as a reader that does not share it for deleting would.
  HANDLE hold() const {
    return CreateFileW(target_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                       nullptr);
  }
  int save(const std::string& bytes) const {
    return SaveToFile(reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size()), target_.string().c_str());
  }
  std::size_t files() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
  fs::path target_;
};

TEST_F(HeldTargetTest, SavingWaitsForABriefHolder) {
  HANDLE holder = hold();
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::thread release([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CloseHandle(holder);
  });
  const int rc = save("new key");
  release.join();
  EXPECT_EQ(rc, kKrOk);
  EXPECT_EQ(testing_files::read_file(target_), "new key");
  EXPECT_EQ(files(), 1u);
}

TEST_F(HeldTargetTest, SavingGivesUpOnAHolderThatStaysAndLeavesTheOldFile) {
  HANDLE holder = hold();
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(save("new key"), kKrFileError);
  const DWORD error = GetLastError();
  EXPECT_TRUE(error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) << error;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  CloseHandle(holder);
  EXPECT_EQ(testing_files::read_file(target_), "old key");
  EXPECT_EQ(files(), 1u);  // no temporary file left behind
}

}  // namespace
