// What else may stand at a store file's path on POSIX: a FIFO or a symbolic link counts as a
// missing file, and a FIFO never blocks LoadKeyStore.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mevhelp/keystore.h"
#include "support/fifo.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using testing_files::TempHome;
using testing_files::write_file;

class FifoOrLinkStoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(home_.cert_file("")); }

  // Loads "alice" into outputs that start as "kept"; gives LoadKeyStore's result.
  int load() { return LoadKeyStore("alice", "", key_, cert_); }

  TempHome home_;
  std::string key_ = "kept";
  std::string cert_ = "kept";
};

TEST_F(FifoOrLinkStoreFileTest, AFifoAsTheKeyFileIsSkippedWithoutBlocking) {
  const testing_files::Fifo fifo(home_.cert_file("alice.key").string());
  write_file(home_.cert_file("alice.crt"), "cert");
  int loaded = -1;
  EXPECT_TRUE(fifo.returns_promptly([&] { loaded = load(); }));
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(key_, "kept");
  EXPECT_EQ(cert_, "cert");
}

TEST_F(FifoOrLinkStoreFileTest, ASymbolicLinkAsTheCertificateFileIsNotFollowed) {
  write_file(home_.cert_file("alice.key"), "key");
  write_file(home_.root() / "planted.crt", "planted cert");
  fs::create_symlink(home_.root() / "planted.crt", home_.cert_file("alice.crt"));
  EXPECT_EQ(load(), 0);
  EXPECT_EQ(key_, "key");
  EXPECT_EQ(cert_, "kept");
}

}  // namespace
