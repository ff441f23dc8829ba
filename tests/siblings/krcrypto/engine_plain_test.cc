// krcrypto's plain functions and the use lock.
#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "siblings/krcrypto/engine_fixture.h"
#include "support/openssl_reference.h"
#include "support/owner_only.h"
#include "support/temp_folder.h"
#include "support/test_pki.h"

namespace {

namespace fs = std::filesystem;
using testing_pki::pki;

// Two draws of 32 bytes would match by chance about once in 2^256 runs, so equal keys mean the
// generator repeats itself.
TEST(SessionKeyTest, DrawsFreshRandomKeys) {
  unsigned char* a = nullptr;
  unsigned char* b = nullptr;
  ASSERT_EQ(CreateSessionKey(32, &a, 0, 0), kKrOk);
  ASSERT_EQ(CreateSessionKey(32, &b, 0, 0), kKrOk);
  EXPECT_NE(krtest::take(a, 32), krtest::take(b, 32));
  unsigned char* c = nullptr;
  EXPECT_EQ(CreateSessionKey(0, &c, 0, 0), kKrBadArgument);
  // The length 32 was accepted above, so it is the nonzero third argument that is refused here.
  // After both refusals c must still be null, which leaves nothing to free.
  EXPECT_EQ(CreateSessionKey(32, &c, 1, 0), kKrBadArgument);
  EXPECT_EQ(c, nullptr);
}

TEST(Sha256Test, MatchesKnownDigests) {
  struct Row {
    std::string data;
    std::string hex;
  };
  // The empty row passes a length of 0 and must still yield a digest, whereas the null pointer
  // with length 3 further down is refused.
  const Row rows[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const Row& row : rows) {
    // Declared inside the loop and zeroed, so a call that wrote nothing could not pass on the
    // digest of the row before.
    unsigned char d[32] = {};
    ASSERT_EQ(sha256(reinterpret_cast<const unsigned char*>(row.data.data()),
                     static_cast<int>(row.data.size()), d),
              kKrOk);
    EXPECT_EQ(testing_pki::hex(std::string(reinterpret_cast<char*>(d), sizeof d)), row.hex)
        << row.data;
  }
  unsigned char d[32];
  EXPECT_EQ(sha256(nullptr, 3, d), kKrBadArgument);
}

TEST(ReqPrivatePairTest, MakesAKeyAndARequestThatOpensslAccepts) {
  char* request = nullptr;
  char* key = nullptr;
  ASSERT_EQ(CreateReqPrivatePair("Zoë Smith", "zoe@example.com", &request, &key), kKrOk);
  const std::string req_pem = krtest::take_text(request);
  const std::string key_pem = krtest::take_text(key);
  testing_files::write_file(krtest::scratch() / "zoe.csr", req_pem);
  testing_files::write_file(krtest::scratch() / "zoe.key", key_pem);
  krtest::check("openssl req -in zoe.csr -noout -verify");
  krtest::check(
      "openssl req -in zoe.csr -noout -subject -nameopt utf8 | "
      "grep -q 'CN=Zoë Smith, emailAddress=zoe@example.com'");
  krtest::check("openssl pkey -in zoe.key -noout -text | grep -q '2048 bit'");
  // Both commands print a public key, one taken from the request and one derived from the private
  // key. Equal text shows that the two outputs belong together.
  krtest::check(
      "test \"$(openssl req -in zoe.csr -noout -pubkey)\" = "
      "\"$(openssl pkey -in zoe.key -pubout)\"");
  // The engine reads the key it wrote.
  krtest::make_engine("zoe", key_pem, "", "");
  // The variables of the successful call are used again, and a refusal has to leave request null.
  EXPECT_EQ(CreateReqPrivatePair("", "", &request, &key), kKrBadArgument);
  EXPECT_EQ(request, nullptr);
}

TEST(ReqPrivatePairTest, RefusesNamesThatDoNotFitACertificate) {
  std::string e_umlaut_64;
  for (int i = 0; i < 64; ++i) e_umlaut_64 += "\xc3\xab";
  // The name limit counts characters, not bytes: 64 times the two-byte ë is 128 bytes and passes,
  // while 65 times 'a' is only 65 bytes and is refused. A name may hold any valid UTF-8, but the
  // e-mail must be ASCII and at most 128 characters long.
  const struct {
    const char* label;
    std::string name, email;
    int code;
  } rows[] = {
      {"64 characters (128 bytes)", e_umlaut_64, "", kKrOk},
      {"65 characters", std::string(65, 'a'), "", kKrBadArgument},
      {"not UTF-8", "\xff\xfe", "", kKrBadArgument},
      {"e-mail of 128 characters", "zoe", std::string(128, 'e'), kKrOk},
      {"e-mail of 129 characters", "zoe", std::string(129, 'e'), kKrBadArgument},
      {"e-mail outside ASCII", "zoe", "zo\xc3\xab@example.com", kKrBadArgument},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    char* request = nullptr;
    char* key = nullptr;
    EXPECT_EQ(CreateReqPrivatePair(row.name.c_str(), row.email.c_str(), &request, &key), row.code);
    EXPECT_EQ(request == nullptr, row.code != kKrOk);
    // In the refused rows request is null, so Free has to accept a null pointer.
    Free(request);
    Free(key);
  }
}

// GoogleTest builds a new fixture for each test, so the tests can count the exact number of
// entries in the folder.
class FileTest : public ::testing::Test {
 protected:
  const testing_files::TempFolder folder_;
  // Refers into folder_ and so must stay declared after it, because members are initialised in the
  // order of their declaration.
  const fs::path& dir_ = folder_.path();
};

TEST_F(FileTest, SavesOwnerOnlyReplacesWholeAndReadsBack) {
  const fs::path target = dir_ / "alice.key";
  testing_files::write_file(target, "old contents");
  // The old file is open to everyone, so a save that kept the mode of the file it replaces would
  // fail the owner-only check.
  fs::permissions(target, fs::perms::all);
  // The length is given because of the zero byte: 3 + 1 + 5 = 9. Built from the literal alone, the
  // string would end after "key".
  const std::string bytes("key\0bytes", 9);
  ASSERT_EQ(
      SaveToFile(reinterpret_cast<const unsigned char*>(bytes.data()), 9, target.string().c_str()),
      kKrOk);
  EXPECT_EQ(testing_files::read_file(target), bytes);
  EXPECT_TRUE(testing_files::owner_only(target));
  // The single entry is the target itself, so saving leaves no helper file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  unsigned char* data = nullptr;
  int length = 0;
  ASSERT_EQ(ReadFromFile(target.string().c_str(), &data, &length), kKrOk);
  EXPECT_EQ(krtest::take(data, length), bytes);
}

TEST_F(FileTest, ReportsFilesThatCannotBeReadOrWritten) {
  unsigned char* data = nullptr;
  // Starts at 7 so that the check for 0 proves the failing read sets the length itself.
  int length = 7;
  EXPECT_EQ(ReadFromFile((dir_ / "missing").string().c_str(), &data, &length), kKrFileError);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(ReadFromFile(dir_.string().c_str(), &data, &length), kKrFileError);
  const unsigned char byte = 1;
  EXPECT_EQ(SaveToFile(&byte, 1, (dir_ / "no" / "such" / "folder").string().c_str()), kKrFileError);
  EXPECT_EQ(SaveToFile(nullptr, 1, (dir_ / "x").string().c_str()), kKrBadArgument);
  // No failed save may leave a trace, neither the missing parent folders nor an empty "x".
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

TEST_F(FileTest, NamesOutsideAsciiAreSavedAndReadAsUtf8) {
  // The narrow names of the interface are UTF-8; Windows needs them as UTF-16.
  const std::string name = "Zo\xc3\xab \xd0\xba\xd0\xbb\xd1\x8e\xd1\x87.key";
  const std::string path = dir_.string() + "/" + name;
  const std::string bytes = "certificate";
  ASSERT_EQ(SaveToFile(reinterpret_cast<const unsigned char*>(bytes.data()), 11, path.c_str()),
            kKrOk);
  unsigned char* data = nullptr;
  int length = 0;
  ASSERT_EQ(ReadFromFile(path.c_str(), &data, &length), kKrOk);
  EXPECT_EQ(krtest::take(data, length), bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST(SecureStringTest, CarriesTheTextBothWays) {
  // 3 + 1 + 8 = 12 bytes; the zero byte in the middle must count as text and not as the end.
  const std::string text("pin\0with nul", 12);
  const orb::SecureString secure = SecStringImpl(text);
  EXPECT_EQ(secure.size(), 12u);
  EXPECT_EQ(UnSecStringImpl(secure), text);
  orb::SecureString moved = SecStringImpl("x");
  // Assigning over a shorter value must replace both its content and its length. The source is
  // const, so this is a copy and secure keeps its text.
  moved = secure;
  EXPECT_EQ(UnSecStringImpl(moved), text);
}

// The main thread holds the lock twice. Its first EndUse leaves one hold, and only the second lets
// the other thread past its BeginUse.
TEST(UseLockTest, BeginUseHoldsOtherThreadsUntilEndUse) {
  krtest::EnginePtr engine(CreateCrypto());
  engine->BeginUse();
  engine->BeginUse();  // recursive for its owner
  std::atomic<bool> entered{false};
  std::thread other([&] {
    engine->EndUse();  // not the owner: ignored
    engine->BeginUse();
    entered = true;
    engine->EndUse();
  });
  // Gives the other thread time to reach its BeginUse. If it starts late, entered is still false,
  // so a slow machine cannot make the next check fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered);
  engine->EndUse();
  EXPECT_EQ(engine->GetCaCount(), 0);  // still held by this thread: internal locks nest
  engine->EndUse();
  // Joining first makes the final value of entered certain, and ends the thread before the engine
  // and the flag it refers to are destroyed.
  other.join();
  EXPECT_TRUE(entered);
}

// Four threads make three rounds of three calls each, 36 calls on one engine. Signing runs inside
// BeginUse and EndUse, the other two calls without them, so both ways of calling overlap.
TEST(UseLockTest, OneEngineServesSeveralThreads) {
  krtest::EnginePtr engine =
      krtest::make_engine("alice", pki().alice_key, pki().alice_crt, pki().ca_crt);
  const std::string digest = testing_pki::base64(testing_pki::sha256_of("shared"));
  const std::string key(32, 'k');
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 3; ++i) {
        unsigned char* out = nullptr;
        int n = 0;
        engine->BeginUse();
        if (engine->RsaSign(digest.c_str(), static_cast<int>(digest.size()), &out, &n) != kKrOk) {
          ++failures;
        }
        engine->EndUse();
        // The signature has to be freed here because CryptoData below receives the same out
        // variable.
        Free(out);
        if (engine->VerifyCertificate(pki().carol_crt.c_str(), "carol") != kKrOk) ++failures;
        if (engine->CryptoData(reinterpret_cast<const unsigned char*>(digest.data()),
                               static_cast<int>(digest.size()),
                               reinterpret_cast<const unsigned char*>(key.data()), 32, 1, &out, &n,
                               0) != kKrOk) {
          ++failures;
        }
        Free(out);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures, 0);
}

TEST(EngineSlotsTest, SlotsOfOurOwnReportTheEngine) {
  krtest::EnginePtr engine = krtest::make_engine("alice", pki().alice_key, pki().alice_crt,
                                                 pki().ca_crt + pki().other_ca_crt);
  EXPECT_EQ(engine->SelfTest(), kKrOk);
  char* text = nullptr;
  int n = 0;
  ASSERT_EQ(engine->GetIdentity(&text, &n), kKrOk);
  EXPECT_EQ(krtest::take(text, n), "alice");
  ASSERT_EQ(engine->GetCertificate(&text, &n), kKrOk);
  // Compares the public keys instead of the PEM texts, so the layout of the returned text does not
  // matter.
  EXPECT_EQ(testing_pki::public_der(krtest::take(text, n)), pki().alice_pub_der);
  // Two CA certificates were joined into one text at creation, and each is counted.
  EXPECT_EQ(engine->GetCaCount(), 2);
  ASSERT_EQ(engine->GetVersion(&text, &n), kKrOk);
  // The version names the library the engine stands on, which differs by system.
#ifdef _WIN32
  EXPECT_NE(krtest::take(text, n).find("libgcrypt"), std::string::npos);
#else
  EXPECT_NE(krtest::take(text, n).find("OpenSSL"), std::string::npos);
#endif
  // After Uninit the object can still be called: it reports no CAs and answers the request for its
  // certificate with an error code.
  EXPECT_EQ(engine->Uninit(), kKrOk);
  EXPECT_EQ(engine->GetCaCount(), 0);
  EXPECT_EQ(engine->GetCertificate(&text, &n), kKrNoCertificate);
}

}  // namespace
