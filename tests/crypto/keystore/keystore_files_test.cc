// The key store files on disk, with the real krcrypto file functions, in a temporary home.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "mevhelp/base64.h"
#include "mevhelp/keystore.h"
#include "support/owner_only.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using testing_files::list_tree;
using testing_files::owner_only;
using testing_files::read_file;
using testing_files::TempHome;
using testing_files::write_file;

template <std::size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// Key and certificate bytes that a text-only path would damage.
const std::string kKey = bytes("-----BEGIN PRIVATE KEY-----\r\nk\0ey\xff\n");
const std::string kCert = bytes("-----BEGIN CERTIFICATE-----\nc\0ert\n");

TEST(GetCertFolderTest, FollowsTheApplicationDataFolder) {
  TempHome home;
  EXPECT_EQ(GetCertFolder(), home.cert_folder());
  home.forget_app_data();
  EXPECT_EQ(GetCertFolder(), "");
}

#ifndef _WIN32
// POSIX has a second place to look; Windows asks the shell alone.
TEST(GetCertFolderTest, FallsBackToHomeWithoutAConfigFolder) {
  TempHome home;
  home.set_env("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(GetCertFolder(),
            (home.root() / "home" / ".config" / "Zolta Connect" / "cert").string() + "/");
}
#endif

TEST(KeyStoreFilesTest, RoundTripKeepsEveryByteInOwnerOnlyFiles) {
  TempHome home;
  ASSERT_EQ(SaveKeyStore("alice", "", kKey, kCert), 1);

  EXPECT_EQ(read_file(home.cert_file("alice.key")), kKey);
  EXPECT_EQ(read_file(home.cert_file("alice.crt")), kCert);
  EXPECT_EQ(list_tree(home.cert_file("")), "alice.crt\nalice.key\n");
  EXPECT_TRUE(owner_only(home.cert_file("alice.key")));
  EXPECT_TRUE(owner_only(home.cert_file("alice.crt")));
#ifndef _WIN32
  // A folder made on Windows takes the access of the user's profile above it, as folders
  // there do; the files in it are the user's alone.
  EXPECT_EQ(fs::status(home.cert_file("")).permissions(), fs::perms::owner_all);
#endif

  std::string key = "earlier key";
  std::string cert = "earlier cert";
  EXPECT_EQ(LoadKeyStore("alice", "ignored", key, cert), 1);
  EXPECT_EQ(key, kKey);
  EXPECT_EQ(cert, kCert);
}

struct NameCase {
  const char* label;
  std::string saved_as;
  std::string loaded_as;
  const char* file;  // the store name on disk
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.label; }

class StoreNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(StoreNameTest, TrimsAndLowerCases) {
  TempHome home;
  ASSERT_EQ(SaveKeyStore(GetParam().saved_as, "", kKey, kCert), 1);
  const std::string file = GetParam().file;
  EXPECT_EQ(list_tree(home.cert_file("")), file + ".crt\n" + file + ".key\n");

  std::string key, cert;
  EXPECT_EQ(LoadKeyStore(GetParam().loaded_as, "", key, cert), 1);
  EXPECT_EQ(key, kKey);
  EXPECT_EQ(cert, kCert);
}

INSTANTIATE_TEST_SUITE_P(
    Names, StoreNameTest,
    ::testing::Values(NameCase{"BlanksAroundAlice", "Alice", " Alice ", "alice"},
                      NameCase{"TabsAndLineEnds", "\t\nBob\r\n ", "BOB", "bob"},
                      NameCase{"MixedCase", "MiXeD.Name", "mixed.NAME", "mixed.name"},
                      NameCase{"InnerBlankKept", "Carol Ann", "  carol ann", "carol ann"},
                      NameCase{"DotsInsideKept", "..a..", "..A..", "..a.."}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

class RefusedNameTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusedNameTest, TouchesNoFile) {
  TempHome home;
  // A decoy beside the certificate folder, where a path climbing out of it could land.
  write_file(home.config() / "Zolta Connect" / "x.key", "outside");
  const std::string before = list_tree(home.root());

  EXPECT_EQ(SaveKeyStore(GetParam(), "", kKey, kCert), 0);
  EXPECT_EQ(list_tree(home.root()), before);  // not even the certificate folder was made

  fs::create_directories(home.cert_file(""));
  std::string key = "kept key";
  std::string cert = "kept cert";
  EXPECT_EQ(LoadKeyStore(GetParam(), "", key, cert), 0);
  EXPECT_EQ(key, "kept key");
  EXPECT_EQ(cert, "kept cert");
  EXPECT_EQ(read_file(home.config() / "Zolta Connect" / "x.key"), "outside");
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         ::testing::Values("../x", "..\\x", "a/b", "/etc/passwd", "c:x", "C:", ".",
                                           "..", " .. ", "\t.\n", std::string("x\0.crt", 6),
                                           std::string("\0", 1)));

TEST(KeyStoreFilesTest, OneFileAloneGivesZeroAndFillsOnlyItsOutput) {
  struct Case {
    const char* present;
    const char* content;
    bool key_filled;
  };
  for (const Case c :
       {Case{"dave.key", "only the key", true}, Case{"dave.crt", "only the cert", false}}) {
    SCOPED_TRACE(c.present);
    TempHome home;
    fs::create_directories(home.cert_file(""));
    write_file(home.cert_file(c.present), c.content);

    // Both outputs already hold content: they must not make up for the missing file.
    std::string key = "caller key";
    std::string cert = "caller cert";
    EXPECT_EQ(LoadKeyStore("Dave", "", key, cert), 0);
    EXPECT_EQ(key, c.key_filled ? c.content : "caller key");
    EXPECT_EQ(cert, c.key_filled ? "caller cert" : c.content);
  }
}

TEST(KeyStoreFilesTest, EmptyFilesAreReadButGiveZero) {
  TempHome home;
  fs::create_directories(home.cert_file(""));
  write_file(home.cert_file("erin.key"), "key");
  write_file(home.cert_file("erin.crt"), "");
  std::string key, cert = "caller cert";
  EXPECT_EQ(LoadKeyStore("erin", "", key, cert), 0);
  EXPECT_EQ(key, "key");
  EXPECT_EQ(cert, "");
}

TEST(KeyStoreFilesTest, MissingStoreGivesZeroAndKeepsOutputs) {
  TempHome home;
  std::string key = "k", cert = "c";
  EXPECT_EQ(LoadKeyStore("nobody", "", key, cert), 0);
  EXPECT_EQ(key, "k");
  EXPECT_EQ(cert, "c");
}

TEST(KeyStoreFilesTest, EmptyKeyDataWritesOnlyTheCertificate) {
  TempHome home;
  ASSERT_EQ(SaveKeyStore("frank", "", "", kCert), 1);
  EXPECT_EQ(list_tree(home.cert_file("")), "frank.crt\n");
  EXPECT_EQ(read_file(home.cert_file("frank.crt")), kCert);

  // A key saved earlier stays as it was.
  ASSERT_EQ(SaveKeyStore("frank", "", kKey, kCert), 1);
  ASSERT_EQ(SaveKeyStore("frank", "", "", "new cert"), 1);
  EXPECT_EQ(read_file(home.cert_file("frank.key")), kKey);
  EXPECT_EQ(read_file(home.cert_file("frank.crt")), "new cert");
}

TEST(KeyStoreFilesTest, ExistingFolderAndFilesAreReplaced) {
  TempHome home;
  fs::create_directories(home.cert_file(""));
  write_file(home.cert_file("gina.key"), std::string(5000, 'o'));
  ASSERT_EQ(SaveKeyStore("gina", "", "short key", "short cert"), 1);
  EXPECT_EQ(read_file(home.cert_file("gina.key")), "short key");
  EXPECT_EQ(read_file(home.cert_file("gina.crt")), "short cert");
  EXPECT_EQ(list_tree(home.cert_file("")), "gina.crt\ngina.key\n");  // no temporary left over
}

TEST(KeyStoreFilesTest, MissingParentFolderGivesZeroAndCreatesNothing) {
  TempHome home(/*make_parent=*/false);
  const std::string before = list_tree(home.root());
  EXPECT_EQ(SaveKeyStore("hank", "", kKey, kCert), 0);
  EXPECT_EQ(SaveCaCert(EncodeBase64("abcd", 4)), 0);
  EXPECT_EQ(list_tree(home.root()), before);
}

TEST(KeyStoreFilesTest, NoApplicationDataFolderGivesZeroAndLeavesTheWorkingFolderAlone) {
  TempHome home;
  home.forget_app_data();
  const fs::path old_working = fs::current_path();
  fs::current_path(home.root());
  // Store files planted in the working folder are not taken for the user's.
  write_file(home.root() / "ivan.key", "planted key");
  write_file(home.root() / "ivan.crt", "planted cert");
  const std::string before = list_tree(home.root());

  EXPECT_EQ(SaveKeyStore("ivan", "", kKey, kCert), 0);
  std::string key = "k", cert = "c";
  EXPECT_EQ(LoadKeyStore("ivan", "", key, cert), 0);
  fs::current_path(old_working);
  EXPECT_EQ(key, "k");
  EXPECT_EQ(cert, "c");
  EXPECT_EQ(list_tree(home.root()), before);
  EXPECT_EQ(read_file(home.root() / "ivan.key"), "planted key");
}

TEST(KeyStoreFilesTest, FailedCertificateWriteLeavesTheKeyAlone) {
  TempHome home;
  ASSERT_EQ(SaveKeyStore("jane", "", "old key", "old cert"), 1);
  // A folder in the certificate file's place makes that write fail.
  fs::remove(home.cert_file("jane.crt"));
  fs::create_directory(home.cert_file("jane.crt"));
  EXPECT_EQ(SaveKeyStore("jane", "", "new key", "new cert"), 0);
  EXPECT_EQ(read_file(home.cert_file("jane.key")), "old key");
}

TEST(SaveCaCertTest, WritesTheRewrappedCertificateAsCaCrt) {
  TempHome home;
  std::string body100;
  for (int i = 0; i < 100; ++i) body100.push_back("QRSTUVWXYZ"[i % 10]);
  const std::string text =
      "-----BEGIN CERTIFICATE-----\n" + body100 + "\n-----END CERTIFICATE-----\n";

  EXPECT_EQ(SaveCaCert(EncodeBase64(text.data(), static_cast<unsigned>(text.size()))), 1);
  EXPECT_EQ(read_file(home.cert_file("ca.crt")),
            "-----BEGIN CERTIFICATE-----\n" + body100.substr(0, 64) + "\n" + body100.substr(64) +
                "\n-----END CERTIFICATE-----");
  EXPECT_EQ(list_tree(home.cert_file("")), "ca.crt\n");
}

// A reader running beside a writer sees each file whole: the old version or the new one.
TEST(KeyStoreFilesTest, ReaderSeesEachFileWholeWhileAWriterReplacesIt) {
  TempHome home;
  const std::string key_a(20000, 'a'), key_b(3000, 'b');
  const std::string cert_a(15000, 'A'), cert_b(700, 'B');
  ASSERT_EQ(SaveKeyStore("kate", "", key_a, cert_a), 1);

  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 100; ++i) {
      const bool a = i % 2 == 1;
      EXPECT_EQ(SaveKeyStore("kate", "", a ? key_a : key_b, a ? cert_a : cert_b), 1);
    }
    done = true;
  });
  int loads = 0;
  bool whole = true;
  while (whole && (!done || loads == 0)) {
    std::string key, cert;
    whole = LoadKeyStore("kate", "", key, cert) == 1 && (key == key_a || key == key_b) &&
            (cert == cert_a || cert == cert_b);
    ++loads;
  }
  writer.join();
  EXPECT_TRUE(whole) << "a load saw a part of a file, after " << loads << " whole ones";
  EXPECT_EQ(list_tree(home.cert_file("")), "kate.crt\nkate.key\n");
}

}  // namespace
