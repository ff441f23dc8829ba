// The key store functions against the fake engine: calling pattern, codes, buffer release
// and log lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fakes/fake_krcrypto.h"
#include "fakes/fake_orblogger.h"
#include "mevhelp/base64.h"
#include "mevhelp/caltime.h"
#include "mevhelp/keystore.h"
#include "mevhelp/lumcrypto.h"
#include "support/temp_home.h"

namespace {

using fakes::KrFake;
using fakes::KrScript;
using fakes::OrbLog;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr int kId = 7;
constexpr int kUnknownId = 4242;

using Ops = std::vector<std::string>;

// A script for the fake engine (fields assigned one by one: designated initialisers that
// leave fields out trip -Wmissing-field-initializers).
KrScript reply(int code, std::optional<std::string> out = std::nullopt,
               std::optional<std::string> out2 = std::nullopt,
               std::optional<int> out_length = std::nullopt,
               std::optional<int> out2_length = std::nullopt) {
  KrScript s;
  s.code = code;
  s.out = std::move(out);
  s.out2 = std::move(out2);
  s.out_length = out_length;
  s.out2_length = out2_length;
  return s;
}

class KeyStoreFakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr().reset();
    ASSERT_EQ(InitCrypto(kId, "alice", "", "", ""), 0);
    kr().reset();  // only what the function under test does is recorded from here
    OrbLog::instance().reset();
  }
  void TearDown() override {
    EXPECT_EQ(kr().outstanding_buffers(), 0u) << "an engine buffer was not released";
    EXPECT_EQ(kr().foreign_frees(), 0u);
  }

  static KrFake& kr() { return KrFake::instance(); }
  static std::vector<fakes::OrbLine> lines() { return OrbLog::instance().lines(); }

  // Expects exactly one error line tagged "/pki/" from `function` reading `text`.
  static void expect_result_line(const char* function, const std::string& text) {
    const auto all = lines();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].message, "@/pki/: " + text);
    EXPECT_EQ(all[0].orb_level, 2);
    EXPECT_EQ(all[0].file, "lumcrypto");
    EXPECT_EQ(all[0].function, function);
  }
};

// --- No engine ----------------------------------------------------------------------------

struct NoEngineCase {
  const char* name;
  std::function<int()> call;
  const char* line;  // the result line, or null for none
};

std::ostream& operator<<(std::ostream& out, const NoEngineCase& c) { return out << c.name; }

class NoEngineTest : public KeyStoreFakeTest, public ::testing::WithParamInterface<NoEngineCase> {};

TEST_P(NoEngineTest, Gives50003WithoutCallingAnEngine) {
  EXPECT_EQ(GetParam().call(), kCryptoNoEngine);
  EXPECT_THAT(kr().ops(), IsEmpty());
  if (GetParam().line == nullptr) {
    EXPECT_THAT(lines(), IsEmpty());
  } else {
    expect_result_line("VerifyCertificate", GetParam().line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Functions, NoEngineTest,
    ::testing::Values(
        NoEngineCase{"SignCertificate",
                     [] {
                       std::string cert = "unchanged";
                       const int rc = SignCertificate(kUnknownId, "req", cert);
                       EXPECT_EQ(cert, "unchanged");
                       return rc;
                     },
                     nullptr},
        NoEngineCase{"VerifyString",
                     [] { return VerifyCertificate(kUnknownId, "cert", std::string("alice")); },
                     "VerifyCertificate return 50003"},
        NoEngineCase{"VerifyCString",
                     [] { return VerifyCertificate(kUnknownId, "cert", TX::CStringT("alice")); },
                     "VerifyCertificate return 50003"},
        NoEngineCase{"GetPubKey",
                     [] {
                       std::string key = "k", detail = "d";
                       const int rc = GetPubKey(kUnknownId, key, detail);
                       EXPECT_EQ(key + detail, "kd");
                       return rc;
                     },
                     nullptr}),
    [](const ::testing::TestParamInfo<NoEngineCase>& info) {
      return std::string(info.param.name);
    });

// --- SignCertificate ----------------------------------------------------------------------

// The serials that seeding with any tick count from `first` to `last` gives.
std::set<int> serials_for_ticks(unsigned long first, unsigned long last) {
  std::set<int> serials;
  for (unsigned long t = first; t <= last; ++t) {
    std::srand(static_cast<unsigned int>(t));
    serials.insert(std::rand());
  }
  return serials;
}

TEST_F(KeyStoreFakeTest, SignCertificateBracketsTheCallAndCopiesTheCertificate) {
  kr().script("SignCertificate", reply(0, "-----CERT-----"));
  std::string cert = "old";
  const unsigned long before = get_tickcount();
  EXPECT_EQ(SignCertificate(kId, "the request", cert), 0);
  const unsigned long after = get_tickcount();

  EXPECT_EQ(cert, "-----CERT-----");
  EXPECT_EQ(kr().ops(), (Ops{"BeginUse", "SignCertificate", "EndUse", "Free"}));
  const auto calls = kr().calls_of("SignCertificate");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].texts, (std::vector<std::optional<std::string>>{"the request"}));
  ASSERT_LE(after - before, 10000u);
  // The serial is the first draw after seeding with the tick count of the call.
  EXPECT_TRUE(serials_for_ticks(before, after).count(static_cast<int>(calls[0].numbers[0])))
      << calls[0].numbers[0];
  EXPECT_THAT(lines(), IsEmpty());
}

struct SignFailureCase {
  const char* name;
  KrScript script;
  int code;
};

std::ostream& operator<<(std::ostream& out, const SignFailureCase& c) { return out << c.name; }

class SignFailureTest : public KeyStoreFakeTest,
                        public ::testing::WithParamInterface<SignFailureCase> {};

TEST_P(SignFailureTest, LogsTheCodeAndKeepsTheCertificate) {
  kr().script("SignCertificate", GetParam().script);
  std::string cert = "unchanged";
  EXPECT_EQ(SignCertificate(kId, "req", cert), GetParam().code);
  EXPECT_EQ(cert, "unchanged");
  EXPECT_THAT(kr().ops(), ElementsAre("BeginUse", "SignCertificate", "EndUse", "Free"));
  expect_result_line("SignCertificate",
                     "SignCertificate return " + std::to_string(GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Cases, SignFailureTest,
                         ::testing::Values(SignFailureCase{"EngineCode", reply(13), 13},
                                           SignFailureCase{"NegativeCode", reply(-2), -2},
                                           SignFailureCase{"CodeWithOutput", reply(7, "stray"), 7},
                                           SignFailureCase{"SuccessWithoutOutput", reply(0), 0}),
                         [](const ::testing::TestParamInfo<SignFailureCase>& info) {
                           return std::string(info.param.name);
                         });

// --- VerifyCertificate --------------------------------------------------------------------

struct VerifyCase {
  const char* name;
  bool cstring_form;
  int code;
};

std::ostream& operator<<(std::ostream& out, const VerifyCase& c) { return out << c.name; }

class VerifyTest : public KeyStoreFakeTest, public ::testing::WithParamInterface<VerifyCase> {};

TEST_P(VerifyTest, PassesBothTextsAndLogsRefusals) {
  kr().script("VerifyCertificate", reply(GetParam().code));
  const int rc = GetParam().cstring_form ? VerifyCertificate(kId, "the cert", TX::CStringT("Bob"))
                                         : VerifyCertificate(kId, "the cert", std::string("Bob"));
  EXPECT_EQ(rc, GetParam().code);
  EXPECT_EQ(kr().ops(), (Ops{"BeginUse", "VerifyCertificate", "EndUse"}));
  EXPECT_EQ(kr().calls_of("VerifyCertificate")[0].texts,
            (std::vector<std::optional<std::string>>{"the cert", "Bob"}));
  if (GetParam().code == 0) {
    EXPECT_THAT(lines(), IsEmpty());
  } else {
    expect_result_line("VerifyCertificate",
                       "VerifyCertificate return " + std::to_string(GetParam().code));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VerifyTest,
                         ::testing::Values(VerifyCase{"AcceptedString", false, 0},
                                           VerifyCase{"AcceptedCString", true, 0},
                                           VerifyCase{"WrongNameString", false, 9},
                                           VerifyCase{"NotTrustedCString", true, 7},
                                           VerifyCase{"Negative", false, -1}),
                         [](const ::testing::TestParamInfo<VerifyCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(KeyStoreFakeTest, VerifyCertificatePassesAnEmptyNameAsEmptyText) {
  EXPECT_EQ(VerifyCertificate(kId, "c", std::string()), 0);
  EXPECT_EQ(kr().calls_of("VerifyCertificate")[0].texts,
            (std::vector<std::optional<std::string>>{"c", ""}));
}

// --- GetPubKey ----------------------------------------------------------------------------

struct PubKeyCase {
  const char* name;
  KrScript script;
  std::string key;
  std::string detail;
};

std::ostream& operator<<(std::ostream& out, const PubKeyCase& c) { return out << c.name; }

class PubKeyTest : public KeyStoreFakeTest, public ::testing::WithParamInterface<PubKeyCase> {};

TEST_P(PubKeyTest, CopiesWhatTheEngineWrote) {
  kr().script("GetPubKey", GetParam().script);
  std::string key = "old", detail = "old";
  EXPECT_EQ(GetPubKey(kId, key, detail), 0);
  EXPECT_EQ(key, GetParam().key);
  EXPECT_EQ(detail, GetParam().detail);
  EXPECT_EQ(kr().ops(), (Ops{"BeginUse", "GetPubKey", "EndUse"}));
  EXPECT_EQ(kr().calls_of("GetPubKey")[0].numbers, (std::vector<long long>{1024, 260}));
  EXPECT_THAT(lines(), IsEmpty());
}

const std::string kBinaryKey = std::string("PEM\0with\0nul", 12);

INSTANTIATE_TEST_SUITE_P(
    Cases, PubKeyTest,
    ::testing::Values(PubKeyCase{"Both", reply(0, kBinaryKey, "ab12"), kBinaryKey, "ab12"},
                      PubKeyCase{"Nothing", reply(0), "", ""},
                      PubKeyCase{"FullCapacities",
                                 reply(0, std::string(1024, 'k'), std::string(260, 'd')),
                                 std::string(1024, 'k'), std::string(260, 'd')},
                      // An engine that claims more than the buffers hold, or a negative count.
                      PubKeyCase{"LengthsBeyondCapacity", reply(0, "key", "d", 5000, 261),
                                 std::string("key") + std::string(1021, '\0'),
                                 std::string("d") + std::string(259, '\0')},
                      PubKeyCase{"NegativeLengths", reply(0, "key", "d", -1, -7), "", ""}),
    [](const ::testing::TestParamInfo<PubKeyCase>& info) { return std::string(info.param.name); });

TEST_F(KeyStoreFakeTest, GetPubKeyFailureReportsTheAssertionAndKeepsOutputs) {
  kr().script("GetPubKey", reply(5, "partial", "partial"));
  std::string key = "old key", detail = "old detail";
  EXPECT_EQ(GetPubKey(kId, key, detail), 5);
  EXPECT_EQ(key, "old key");
  EXPECT_EQ(detail, "old detail");
  const auto all = lines();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_THAT(all[0].message, StartsWith("@assert: lumcrypto("));
  EXPECT_THAT(all[0].message, EndsWith("):  GetPubKey, ASSERT(ret == 0) failed!"));
  EXPECT_EQ(all[0].orb_level, 2);
  EXPECT_EQ(all[0].function, "GetPubKey");
}

// --- CreateReqPrivatePair -----------------------------------------------------------------

struct ReqCase {
  const char* name;
  KrScript script;
  std::string request;
  std::string key;
};

std::ostream& operator<<(std::ostream& out, const ReqCase& c) { return out << c.name; }

class ReqPairTest : public KeyStoreFakeTest, public ::testing::WithParamInterface<ReqCase> {};

TEST_P(ReqPairTest, CopiesTheOutputsItGot) {
  kr().script("CreateReqPrivatePair", GetParam().script);
  std::string request = "old request", key = "old key";
  EXPECT_EQ(CreateReqPrivatePair("Alice", "alice@example.com", request, key), 0);
  EXPECT_EQ(request, GetParam().request);
  EXPECT_EQ(key, GetParam().key);
  const auto calls = kr().calls_of("CreateReqPrivatePair");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].texts,
            (std::vector<std::optional<std::string>>{"Alice", "alice@example.com"}));
  EXPECT_THAT(lines(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReqPairTest,
    ::testing::Values(ReqCase{"Both", reply(0, "REQ", "KEY"), "REQ", "KEY"},
                      ReqCase{"RequestOnly", reply(0, "REQ"), "REQ", "old key"},
                      ReqCase{"KeyOnly", reply(0, std::nullopt, "KEY"), "old request", "KEY"},
                      ReqCase{"TextStopsAtNul", reply(0, std::string("R\0x", 3), "K"), "R", "K"}),
    [](const ::testing::TestParamInfo<ReqCase>& info) { return std::string(info.param.name); });

TEST_F(KeyStoreFakeTest, CreateReqPrivatePairFailureLogsAndKeepsOutputs) {
  kr().script("CreateReqPrivatePair", reply(1));
  std::string request = "r", key = "k";
  EXPECT_EQ(CreateReqPrivatePair("", "", request, key), 1);
  EXPECT_EQ(request, "r");
  EXPECT_EQ(key, "k");
  expect_result_line("CreateReqPrivatePair", "CreateReqPrivatePair return 1");
}

// --- Store files through the engine's file functions --------------------------------------

class StoreFilesFakeTest : public KeyStoreFakeTest {
 protected:
  testing_files::TempHome home_;
};

TEST_F(StoreFilesFakeTest, LoadReleasesEveryBufferItRead) {
  kr().script("ReadFromFile", reply(0, std::string("secret\0key", 10)));
  std::string key, cert;
  EXPECT_EQ(LoadKeyStore(" Alice ", "", key, cert), 1);
  EXPECT_EQ(key, std::string("secret\0key", 10));
  EXPECT_EQ(cert, key);
  EXPECT_EQ(kr().ops(), (Ops{"ReadFromFile", "Free", "ReadFromFile", "Free"}));
  const auto reads = kr().calls_of("ReadFromFile");
  EXPECT_EQ(reads[0].texts[0], home_.cert_folder() + "alice.key");
  EXPECT_EQ(reads[1].texts[0], home_.cert_folder() + "alice.crt");
  // The buffers were released (TearDown checks that none is outstanding).
  EXPECT_EQ(kr().calls_of("Free")[0].texts[0], "buffer");
}

TEST_F(StoreFilesFakeTest, LoadWithNothingReadGivesZero) {
  kr().script("ReadFromFile", reply(15));
  std::string key = "k", cert = "c";
  EXPECT_EQ(LoadKeyStore("alice", "", key, cert), 0);
  EXPECT_EQ(key, "k");
  EXPECT_EQ(cert, "c");
}

TEST_F(StoreFilesFakeTest, SaveWritesTheCertificateFirst) {
  EXPECT_EQ(SaveKeyStore("Bob", "", std::string("k\0y", 3), "cert"), 1);
  const auto writes = kr().calls_of("SaveToFile");
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].texts,
            (std::vector<std::optional<std::string>>{"cert", home_.cert_folder() + "bob.crt"}));
  EXPECT_EQ(writes[1].texts, (std::vector<std::optional<std::string>>{
                                 std::string("k\0y", 3), home_.cert_folder() + "bob.key"}));
  EXPECT_EQ(writes[1].numbers, (std::vector<long long>{3}));
}

TEST_F(StoreFilesFakeTest, FailedWritesGiveZero) {
  kr().script("SaveToFile", reply(15));
  EXPECT_EQ(SaveKeyStore("bob", "", "key", "cert"), 0);
  EXPECT_EQ(kr().calls_of("SaveToFile").size(), 1u);  // the key is not written after a failure
  // SaveCaCert reports the failed write instead of success.
  EXPECT_EQ(SaveCaCert(EncodeBase64("abc", 3)), 0);
}

TEST_F(StoreFilesFakeTest, SaveCaCertWritesOnlyCaCrt) {
  const std::string text = "H\n" + std::string(70, 'B') + "\nF\n";
  EXPECT_EQ(SaveCaCert(EncodeBase64(text.data(), static_cast<unsigned>(text.size()))), 1);
  const auto writes = kr().calls_of("SaveToFile");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].texts, (std::vector<std::optional<std::string>>{
                                 "H\n" + std::string(64, 'B') + "\n" + "BBBBBB\nF",
                                 home_.cert_folder() + "ca.crt"}));
}

}  // namespace
