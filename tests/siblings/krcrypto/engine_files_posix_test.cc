// What stands at a key file's path on POSIX: ReadFromFile takes only a regular file of at most
// kKrMaxFileSize bytes and never blocks (engine_save_failure_test.cc: what a failed save
// leaves in errno).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>
#include <unistd.h>

#include <filesystem>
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

}  // namespace
