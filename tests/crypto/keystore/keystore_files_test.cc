// The key store files on disk, with the real krcrypto file functions, in a temporary home;
// log lines through the fake logger.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_orblogger.h"
#include "mevhelp/base64.h"
#include "mevhelp/keystore.h"
#include "support/owner_only.h"
#include "support/temp_home.h"

#ifdef _WIN32
#include <windows.h>

#include "port/port.h"
#endif

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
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

// Folders that the key store makes on Windows take the access of the user's profile above
// them, as folders there do (they are made without security attributes); POSIX makes them
// 0700. The files in them are the user's alone on both.
#ifdef _WIN32
constexpr bool kOwnerOnlyFolders = false;
#else
constexpr bool kOwnerOnlyFolders = true;
#endif

// The system error that a failed save's line ends in: the POSIX text as it stands, or the
// Windows error code (winerror.h) as the system words it.
#ifdef _WIN32
std::string system_error(const char* /*posix*/, unsigned long windows) {
  SetLastError(windows);
  return mevhelp::port::last_system_error();
}
#else
std::string system_error(const char* posix, unsigned long /*windows*/) { return posix; }
#endif

// A path as the library names it in its lines (UTF-8).
std::string named(const fs::path& path) { return testing_files::utf8(path); }

// The messages logged since the last reset; each must be an error line of SaveKeyStore.
std::vector<std::string> logged() {
  std::vector<std::string> messages;
  for (const fakes::OrbLine& line : fakes::OrbLog::instance().lines()) {
    EXPECT_EQ(line.orb_level, 2) << line.message;
    EXPECT_EQ(line.function, "SaveKeyStore") << line.message;
    messages.push_back(line.message);
  }
  return messages;
}

class KeyStoreFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { fakes::OrbLog::instance().reset(); }
};

TEST(GetCertFolderTest, FollowsTheApplicationDataFolder) {
  TempHome home;
  EXPECT_EQ(GetCertFolder(), home.cert_folder());
  home.forget_app_data();
  EXPECT_EQ(GetCertFolder(), "");
}

#ifndef _WIN32
// The XDG rules are POSIX's; Windows asks the shell alone.
TEST(GetCertFolderTest, FollowsTheConfigFolderThenHome) {
  TempHome home;
  const std::string under_home =
      (home.root() / "home" / ".config" / "Zolta Connect" / "cert").string() + "/";
  home.set_env("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(GetCertFolder(), under_home);
  // Only an absolute XDG_CONFIG_HOME counts.
  for (const char* ignored : {"relative/config", ""}) {
    home.set_env("XDG_CONFIG_HOME", ignored);
    EXPECT_EQ(GetCertFolder(), under_home) << ignored;
  }

  home.set_env("HOME", std::nullopt);
  EXPECT_EQ(GetCertFolder(), "");
}
#endif

TEST_F(KeyStoreFilesTest, RoundTripKeepsEveryByteInOwnerOnlyFiles) {
  TempHome home;
  ASSERT_EQ(SaveKeyStore("alice", "", kKey, kCert), 1);

  EXPECT_EQ(read_file(home.cert_file("alice.key")), kKey);
  EXPECT_EQ(read_file(home.cert_file("alice.crt")), kCert);
  EXPECT_EQ(list_tree(home.cert_file("")), "alice.crt\nalice.key\n");
  EXPECT_TRUE(owner_only(home.cert_file("alice.key")));
  EXPECT_TRUE(owner_only(home.cert_file("alice.crt")));
  if (kOwnerOnlyFolders) {
    EXPECT_EQ(fs::status(home.cert_file("")).permissions(), fs::perms::owner_all);
  }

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
  fakes::OrbLog::instance().reset();
  TempHome home;
  // A decoy beside the certificate folder, where a path climbing out of it could land.
  write_file(home.config() / "Zolta Connect" / "x.key", "outside");
  const std::string before = list_tree(home.root());

  EXPECT_EQ(SaveKeyStore(GetParam(), "", kKey, kCert), 0);
  EXPECT_EQ(list_tree(home.root()), before);  // not even the certificate folder was made
  EXPECT_THAT(logged(), ElementsAre("@/pki/: SaveKeyStore refused a store name that is blank, "
                                    "\".\" or \"..\", or holds \\, /, : or NUL"));

  fs::create_directories(home.cert_file(""));
  std::string key = "kept key";
  std::string cert = "kept cert";
  EXPECT_EQ(LoadKeyStore(GetParam(), "", key, cert), 0);
  EXPECT_EQ(key, "kept key");
  EXPECT_EQ(cert, "kept cert");
  EXPECT_EQ(read_file(home.config() / "Zolta Connect" / "x.key"), "outside");
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         ::testing::Values("", " ", "\t\r\n ", "../x", "..\\x", "a/b",
                                           "/etc/passwd", "c:x", "C:", ".", "..", " .. ", "\t.\n",
                                           std::string("x\0.crt", 6), std::string("\0", 1)));

TEST_F(KeyStoreFilesTest, OneFileAloneGivesZeroAndFillsOnlyItsOutput) {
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

TEST_F(KeyStoreFilesTest, EmptyFilesAreReadButGiveZero) {
  TempHome home;
  fs::create_directories(home.cert_file(""));
  write_file(home.cert_file("erin.key"), "key");
  write_file(home.cert_file("erin.crt"), "");
  std::string key, cert = "caller cert";
  EXPECT_EQ(LoadKeyStore("erin", "", key, cert), 0);
  EXPECT_EQ(key, "key");
  EXPECT_EQ(cert, "");
}

TEST_F(KeyStoreFilesTest, MissingStoreGivesZeroAndKeepsOutputs) {
  TempHome home;
  std::string key = "k", cert = "c";
  EXPECT_EQ(LoadKeyStore("nobody", "", key, cert), 0);
  EXPECT_EQ(key, "k");
  EXPECT_EQ(cert, "c");
}

TEST_F(KeyStoreFilesTest, EmptyKeyDataWritesOnlyTheCertificate) {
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

TEST_F(KeyStoreFilesTest, ExistingFolderAndFilesAreReplaced) {
  TempHome home;
  fs::create_directories(home.cert_file(""));
  write_file(home.cert_file("gina.key"), std::string(5000, 'o'));
  ASSERT_EQ(SaveKeyStore("gina", "", "short key", "short cert"), 1);
  EXPECT_EQ(read_file(home.cert_file("gina.key")), "short key");
  EXPECT_EQ(read_file(home.cert_file("gina.crt")), "short cert");
  EXPECT_EQ(list_tree(home.cert_file("")), "gina.crt\ngina.key\n");  // no temporary left over
}

// A fresh account has no configuration folder yet: the first save makes every missing level,
// owner-only, wherever the XDG rules put the base.
struct FreshAccountCase {
  const char* name;
  std::optional<std::string> xdg_config_home;  // relative to the temporary root when not empty
  const char* base;                            // where the folders land, relative to the root
};
std::ostream& operator<<(std::ostream& out, const FreshAccountCase& c) { return out << c.name; }

class FreshAccountTest : public ::testing::TestWithParam<FreshAccountCase> {};

TEST_P(FreshAccountTest, FirstSaveMakesTheFoldersOwnerOnly) {
  fakes::OrbLog::instance().reset();
  TempHome home(TempHome::kFreshAccount);
  const FreshAccountCase& c = GetParam();
  if (!c.xdg_config_home) {
    home.set_env("XDG_CONFIG_HOME", std::nullopt);
  } else if (c.xdg_config_home->empty() || c.xdg_config_home->front() != '/') {
    home.set_env("XDG_CONFIG_HOME", *c.xdg_config_home);
  } else {
    home.set_env("XDG_CONFIG_HOME", (home.root() / c.xdg_config_home->substr(1)).string());
  }
  const fs::path old_working = fs::current_path();
  fs::current_path(home.root());  // where a relative XDG_CONFIG_HOME would land
  const int saved = SaveKeyStore("alice", "", kKey, kCert);
  fs::current_path(old_working);

  ASSERT_EQ(saved, 1);
  const fs::path base = home.root() / c.base;
  for (const fs::path& folder : {base, base / "Zolta Connect", base / "Zolta Connect" / "cert"}) {
    if (kOwnerOnlyFolders) {
      EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    }
  }
  // Nothing else was made (a relative XDG_CONFIG_HOME would have made "config" here).
  std::set<std::string> expected = {"home"};
  for (fs::path level = c.base; !level.empty(); level = level.parent_path()) {
    expected.insert(level.string());
  }
  for (const char* below : {"/Zolta Connect", "/Zolta Connect/cert",
                            "/Zolta Connect/cert/alice.crt", "/Zolta Connect/cert/alice.key"}) {
    expected.insert(c.base + std::string(below));
  }
  std::string listing;
  for (const std::string& entry : expected) listing += entry + "\n";
  EXPECT_EQ(list_tree(home.root()), listing);
  EXPECT_EQ(read_file(base / "Zolta Connect" / "cert" / "alice.crt"), kCert);
  EXPECT_EQ(read_file(base / "Zolta Connect" / "cert" / "alice.key"), kKey);
  EXPECT_THAT(logged(), IsEmpty());
}

// The first case is the temporary home's own folder, which is also the Windows shell's
// application-data folder; the others follow the XDG rules, which only POSIX has.
std::vector<FreshAccountCase> fresh_account_cases() {
  std::vector<FreshAccountCase> cases = {{"MissingConfigHome", "/config", "config"}};
#ifndef _WIN32
  cases.insert(cases.end(), {{"MissingNestedConfigHome", "/home/cfg", "home/cfg"},
                             {"NoConfigHome", std::nullopt, "home/.config"},
                             {"RelativeConfigHomeIgnored", "config", "home/.config"},
                             {"EmptyConfigHomeIgnored", "", "home/.config"}});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Bases, FreshAccountTest, ::testing::ValuesIn(fresh_account_cases()),
                         [](const ::testing::TestParamInfo<FreshAccountCase>& info) {
                           return std::string(info.param.name);
                         });

#ifndef _WIN32
// Mode bits are POSIX's (a Windows folder's access is its DACL, which the key store leaves
// alone everywhere).
TEST_F(KeyStoreFilesTest, FoldersThatExistKeepTheirPermissions) {
  TempHome home(TempHome::kFreshAccount);
  fs::create_directories(home.config() / "Zolta Connect");
  fs::permissions(home.config(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  fs::permissions(home.config() / "Zolta Connect",
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ASSERT_EQ(SaveKeyStore("alice", "", kKey, kCert), 1);
  EXPECT_EQ(fs::status(home.config()).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(fs::status(home.config() / "Zolta Connect").permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(fs::status(home.cert_file("")).permissions(), fs::perms::owner_all);
}
#endif

// Every failed save says which folder or file failed and why.
struct FailedSaveCase {
  const char* name;
  // Sets up the obstacle and gives the line expected, in a fresh account.
  std::function<std::string(TempHome& home)> obstacle;
};
std::ostream& operator<<(std::ostream& out, const FailedSaveCase& c) { return out << c.name; }

class FailedSaveTest : public ::testing::TestWithParam<FailedSaveCase> {};

TEST_P(FailedSaveTest, GivesZeroAndLogsThePathAndTheSystemError) {
  fakes::OrbLog::instance().reset();
  TempHome home(TempHome::kFreshAccount);
  const std::string line = GetParam().obstacle(home);
  EXPECT_EQ(SaveKeyStore("alice", "", kKey, kCert), 0);
  EXPECT_THAT(logged(), ElementsAre("@/pki/: SaveKeyStore " + line));
  EXPECT_FALSE(fs::exists(home.cert_file("alice.key")));
}

std::vector<FailedSaveCase> failed_save_cases() {
  std::vector<FailedSaveCase> cases = {
      {"FileInTheApplicationFoldersPlace",
       [](TempHome& home) {
         fs::create_directories(home.config());
         write_file(home.config() / "Zolta Connect", "a file");
         return "cannot create the folder " + named(home.config() / "Zolta Connect" / "cert") +
                ": " + system_error("Not a directory (errno 20)", 3 /* ERROR_PATH_NOT_FOUND */);
       }},
      {"FolderInTheCertificatesPlace",
       [](TempHome& home) {
         fs::create_directories(home.cert_file("alice.crt"));
         return "cannot write " + named(home.cert_file("alice.crt")) + ": " +
                system_error("Is a directory (errno 21)", 5 /* ERROR_ACCESS_DENIED */);
       }},
      {"NoApplicationDataFolder",
       [](TempHome& home) {
         home.forget_app_data();
         return std::string("found no application-data folder");
       }},
  };
#ifndef _WIN32
  // The Windows shell makes the application-data folder with every level above it.
  cases.push_back({"HomeMissing", [](TempHome& home) {
                     const fs::path gone = home.root() / "gone";
                     home.set_env("XDG_CONFIG_HOME", std::nullopt);
                     home.set_env("HOME", gone.string());
                     return "cannot create the folder " + (gone / ".config").string() +
                            ": No such file or directory (errno 2)";
                   }});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Obstacles, FailedSaveTest, ::testing::ValuesIn(failed_save_cases()),
                         [](const ::testing::TestParamInfo<FailedSaveCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(KeyStoreFilesTest, NoApplicationDataFolderGivesZeroAndLeavesTheWorkingFolderAlone) {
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

TEST_F(KeyStoreFilesTest, FailedCertificateWriteLeavesTheKeyAlone) {
  TempHome home;
  ASSERT_EQ(SaveKeyStore("jane", "", "old key", "old cert"), 1);
  // A folder in the certificate file's place makes that write fail.
  fs::remove(home.cert_file("jane.crt"));
  fs::create_directory(home.cert_file("jane.crt"));
  EXPECT_EQ(SaveKeyStore("jane", "", "new key", "new cert"), 0);
  EXPECT_EQ(read_file(home.cert_file("jane.key")), "old key");
}

TEST_F(KeyStoreFilesTest, WritesTheRewrappedCertificateAsCaCrt) {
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
TEST_F(KeyStoreFilesTest, ReaderSeesEachFileWholeWhileAWriterReplacesIt) {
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
