// What stands at a key file's path on POSIX: ReadFromFile takes only a regular file of at most
// kKrMaxFileSize bytes and never blocks; the file functions leave the cause of a failure in
// errno for the caller's log line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "siblings/krcrypto/engine_fixture.h"
#include "support/fifo.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class ReadFileTest : public ::testing::Test {
 protected:
  // Reads `path`; gives the code and fills `read_` with what came back.
  int read(const std::string& path) {
    unsigned char* data = nullptr;
    int length = -1;
    const int code = ReadFromFile(path.c_str(), &data, &length);
    if (code != kKrOk) {
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(length, 0);
    }
    read_ = data == nullptr ? std::string() : krtest::take(data, length);
    return code;
  }

  const testing_files::TempFolder folder_;
  std::string read_;
};

TEST_F(ReadFileTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  const testing_files::Fifo fifo(folder_.file("alice.key"));
  int code = kKrOk;
  EXPECT_TRUE(fifo.returns_promptly([&] { code = read(fifo.path()); }));
  EXPECT_EQ(code, kKrFileError);
}

TEST_F(ReadFileTest, AFinalSymbolicLinkIsNotFollowed) {
  testing_files::write_file(folder_.path() / "elsewhere.key", "key bytes");
  fs::create_symlink(folder_.path() / "elsewhere.key", folder_.path() / "alice.key");
  EXPECT_EQ(read(folder_.file("alice.key")), kKrFileError);
  EXPECT_EQ(read(folder_.file("elsewhere.key")), kKrOk);
  EXPECT_EQ(read_, "key bytes");
}

TEST_F(ReadFileTest, FoldersAndDevicesAreRefused) {
  EXPECT_EQ(read(folder_.str()), kKrFileError);
  EXPECT_EQ(read("/dev/null"), kKrFileError);
  EXPECT_EQ(read("/dev/zero"), kKrFileError);
}

TEST_F(ReadFileTest, FilesUpToTheBoundAreReadWholeAndLargerOnesRefused) {
  struct Case {
    const char* name;
    std::size_t size;
    int code;
  };
  for (const Case c : {Case{"empty", 0, kKrOk}, Case{"at the bound", kKrMaxFileSize, kKrOk},
                       Case{"one byte more", kKrMaxFileSize + 1, kKrOutputTooLarge},
                       Case{"4 GiB", std::size_t{4} << 30, kKrOutputTooLarge}}) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_.file("store.crt");
    {
      std::string bytes(c.size > kKrMaxFileSize + 1 ? 0 : c.size, 'c');
      testing_files::write_file(path, bytes);
    }
    fs::resize_file(path, c.size);  // sparse beyond what was written
    EXPECT_EQ(read(path), c.code);
    if (c.code == kKrOk) {
      EXPECT_EQ(read_, std::string(c.size, 'c'));
    }
  }
}

struct SaveFailure {
  const char* name;
  std::function<std::string(const fs::path& folder)> target;  // makes the obstacle
  int code;
  int error;
};
std::ostream& operator<<(std::ostream& os, const SaveFailure& c) { return os << c.name; }

class SaveFailureTest : public ::testing::TestWithParam<SaveFailure> {
 protected:
  const testing_files::TempFolder folder_;
};

TEST_P(SaveFailureTest, LeavesItsCauseInErrno) {
  const std::string target = GetParam().target(folder_.path());
  const unsigned char byte = 1;
  errno = 0;
  EXPECT_EQ(SaveToFile(&byte, 1, target.c_str()), GetParam().code);
  EXPECT_EQ(errno, GetParam().error) << std::generic_category().message(errno);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, SaveFailureTest,
    ::testing::Values(
        SaveFailure{"MissingFolder",
                    [](const fs::path& f) { return (f / "missing" / "alice.crt").string(); },
                    kKrFileError, ENOENT},
        SaveFailure{"FolderInTheFilesPlace",
                    [](const fs::path& f) {
                      fs::create_directory(f / "alice.crt");
                      return (f / "alice.crt").string();
                    },
                    kKrFileError, EISDIR},
        SaveFailure{"FileInTheFoldersPlace",
                    [](const fs::path& f) {
                      testing_files::write_file(f / "cert", "a file");
                      return (f / "cert" / "alice.crt").string();
                    },
                    kKrFileError, ENOTDIR},
        SaveFailure{"TrailingSeparator",
                    [](const fs::path& f) { return (f / "alice.crt").string() + "/"; },
                    kKrBadArgument, EINVAL}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
