// InitCrypto, the engine registry and the shared calling pattern, against the fake engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "crypto/engine_call.h"
#include "crypto/engine_registry.h"
#include "fakes/fake_krcrypto.h"
#include "fakes/fake_orblogger.h"
#include "mevhelp/lumcrypto.h"

namespace {

using ::testing::ElementsAre;
using Ops = std::vector<std::string>;

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes::KrFake::instance().reset();
    fakes::OrbLog::instance().reset();
  }
  void TearDown() override { EXPECT_EQ(kr().outstanding_buffers(), 0u); }
  static fakes::KrFake& kr() { return fakes::KrFake::instance(); }
};

TEST_F(RegistryTest, InitCryptoCreatesAnEngineAndPassesTheTexts) {
  EXPECT_EQ(InitCrypto(101, "alice", "KEY", "CERT", "CA"), 0);
  EXPECT_EQ(kr().ops(), (Ops{"CreateCrypto", "Init"}));
  const fakes::KrCall init = kr().calls_of("Init").at(0);
  EXPECT_EQ(init.engine, 1);
  EXPECT_THAT(init.texts, ElementsAre("alice", "KEY", "CERT", "CA"));
  EXPECT_THAT(init.numbers, ElementsAre(1, 1));  // one entry, flag 1
}

TEST_F(RegistryTest, EmptyTextsBecomeNullsButTheIdentityStaysAText) {
  EXPECT_EQ(InitCrypto(102, "", "", "", ""), 0);
  const fakes::KrCall init = kr().calls_of("Init").at(0);
  EXPECT_THAT(init.texts, ElementsAre(std::optional<std::string>(""), std::nullopt, std::nullopt,
                                      std::nullopt));
}

TEST_F(RegistryTest, InitCryptoReturnsTheEngineCodeAndKeepsTheEngine) {
  kr().script("Init", {7});
  EXPECT_EQ(InitCrypto(103, "alice", "", "", ""), 7);
  EXPECT_NE(mevhelp::crypto::find_engine(103), nullptr);
}

TEST_F(RegistryTest, SecondInitUninitialisesAndDeletesTheFirstEngineBeforeCreating) {
  const std::size_t live_before = kr().live_engines();
  ASSERT_EQ(InitCrypto(104, "a", "", "", ""), 0);
  ASSERT_EQ(InitCrypto(104, "b", "", "", ""), 0);
  EXPECT_EQ(kr().ops(),
            (Ops{"CreateCrypto", "Init", "Uninit", "DeleteCrypto", "CreateCrypto", "Init"}));
  EXPECT_EQ(kr().calls_of("Uninit").at(0).engine, 1);
  EXPECT_EQ(kr().calls_of("Init").at(1).engine, 2);
  EXPECT_EQ(kr().live_engines(), live_before + 1);
}

TEST_F(RegistryTest, TwoIdsHoldTwoIndependentEngines) {
  ASSERT_EQ(InitCrypto(105, "a", "", "", ""), 0);
  ASSERT_EQ(InitCrypto(106, "b", "", "", ""), 0);
  IKrCrypto* a = mevhelp::crypto::find_engine(105);
  IKrCrypto* b = mevhelp::crypto::find_engine(106);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(kr().calls_of("Uninit").size(), 0u);  // the second did not replace the first

  mevhelp::crypto::call_bracketed(106, [](IKrCrypto* e) { return e->GetCaCount(); });
  EXPECT_EQ(kr().calls_of("GetCaCount").at(0).engine, 2);
}

TEST_F(RegistryTest, CreationFailureGives50001AndLeavesTheIdWithoutEngine) {
  ASSERT_EQ(InitCrypto(107, "a", "", "", ""), 0);
  kr().fail_create(1);
  EXPECT_EQ(InitCrypto(107, "a", "", "", ""), kCryptoEngineError);
  EXPECT_EQ(kr().ops(), (Ops{"CreateCrypto", "Init", "Uninit", "DeleteCrypto", "CreateCrypto"}));
  EXPECT_EQ(mevhelp::crypto::find_engine(107), nullptr);
  EXPECT_EQ(mevhelp::crypto::engine_registry().count(107), 1u);  // a null entry

  const std::size_t calls = kr().calls().size();
  EXPECT_EQ(mevhelp::crypto::call_bracketed(107, [](IKrCrypto*) { return 0; }), kCryptoNoEngine);
  EXPECT_EQ(kr().calls().size(), calls);

  // The next InitCrypto finds the null entry, releases nothing and makes a new engine.
  EXPECT_EQ(InitCrypto(107, "a", "", "", ""), 0);
  EXPECT_EQ(kr().calls_of("DeleteCrypto").size(), 1u);
}

TEST_F(RegistryTest, UnknownIdsGive50003WithoutAnyEngineCall) {
  for (int id : {0, -1, 999999, 108}) {
    EXPECT_EQ(mevhelp::crypto::find_engine(id), nullptr) << id;
    bool ran = false;
    auto op = [&ran](IKrCrypto*) {
      ran = true;
      return 0;
    };
    EXPECT_EQ(mevhelp::crypto::call_bracketed(id, op), kCryptoNoEngine) << id;
    EXPECT_EQ(mevhelp::crypto::call_unbracketed(id, op), kCryptoNoEngine) << id;
    EXPECT_FALSE(ran);
  }
  EXPECT_TRUE(kr().calls().empty());
  EXPECT_EQ(mevhelp::crypto::engine_registry().count(108), 0u);  // lookups make no entry
}

TEST_F(RegistryTest, BracketCallsEndUseWhateverTheOperationReturns) {
  ASSERT_EQ(InitCrypto(109, "a", "", "", ""), 0);
  kr().script("SelfTest", {12});
  const int rc = mevhelp::crypto::call_bracketed(109, [](IKrCrypto* e) { return e->SelfTest(); });
  EXPECT_EQ(rc, 12);
  EXPECT_EQ(kr().ops(), (Ops{"CreateCrypto", "Init", "BeginUse", "SelfTest", "EndUse"}));
  mevhelp::crypto::call_unbracketed(109, [](IKrCrypto* e) { return e->SelfTest(); });
  EXPECT_EQ(kr().ops().back(), "SelfTest");
}

TEST_F(RegistryTest, EngineOutputsAreFreedOnceAlsoWhenNull) {
  ASSERT_EQ(InitCrypto(110, "a", "", "", ""), 0);
  kr().script("RsaSign", {0, std::string("\0sig", 4)});
  std::string copied;
  {
    mevhelp::crypto::EngineBytes out;
    mevhelp::crypto::EngineBytes never_filled;
    mevhelp::crypto::call_bracketed(
        110, [&](IKrCrypto* e) { return e->RsaSign("x", 1, out.ptr(), out.len()); });
    copied = out.bytes();
  }
  EXPECT_EQ(copied, std::string("\0sig", 4));
  EXPECT_EQ(kr().calls_of("Free").size(), 2u);
  EXPECT_EQ(kr().foreign_frees(), 0u);
}

struct ResultLineCase {
  const char* literal;
  int code;
  const char* message;
};
std::ostream& operator<<(std::ostream& os, const ResultLineCase& c) {
  return os << c.literal << c.code;
}

class ResultLineTest : public ::testing::TestWithParam<ResultLineCase> {};

TEST_P(ResultLineTest, IsOneWideErrorLineTaggedPkiNamingLumcrypto) {
  fakes::OrbLog::instance().reset();
  fakes::OrbLog::instance().debug_enabled = false;  // error lines do not ask
  MEV_CRYPTO_RESULT("CryptoData", GetParam().literal, GetParam().code);
  const auto lines = fakes::OrbLog::instance().lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, GetParam().message);
  EXPECT_EQ(lines[0].orb_level, 2);
  EXPECT_EQ(lines[0].file, "lumcrypto");
  EXPECT_EQ(lines[0].function, "CryptoData");
  EXPECT_TRUE(lines[0].wide);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ResultLineTest,
    ::testing::Values(ResultLineCase{"CryptoData return ", 10, "@/pki/: CryptoData return 10"},
                      ResultLineCase{"VerifyCertificate return ", 50003,
                                     "@/pki/: VerifyCertificate return 50003"},
                      ResultLineCase{"EncryptSessionKey return ", 0,
                                     "@/pki/: EncryptSessionKey return 0"},
                      ResultLineCase{"SignCertificate return ", -2147483647 - 1,
                                     "@/pki/: SignCertificate return -2147483648"}));

TEST(CryptoAssertTest, ReportsTheExpressionAsWrittenAndGoesOn) {
  fakes::OrbLog::instance().reset();
  IKrCrypto* pCrypto = nullptr;
  const std::string strUserName;
  int line = __LINE__ + 1;
  MEV_CRYPTO_ASSERT(pCrypto, "RsaSign");
  MEV_CRYPTO_ASSERT_TEXT(!strUserName.empty(), "! strUserName.empty()", "DecryptSessionKey");
  MEV_CRYPTO_ASSERT_TEXT(false, "iv.length() == 16", "AesCryptoData");
  MEV_CRYPTO_ASSERT(pCrypto == nullptr, "RsaSign");  // holds: no report
  const auto lines = fakes::OrbLog::instance().lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].message,
            "@assert: lumcrypto(" + std::to_string(line) + "):  RsaSign, ASSERT(pCrypto) failed!");
  EXPECT_EQ(lines[0].file, "lumcrypto");
  EXPECT_EQ(lines[0].orb_level, 2);
  EXPECT_THAT(lines[1].message,
              ::testing::EndsWith("DecryptSessionKey, ASSERT(! strUserName.empty()) failed!"));
  EXPECT_THAT(lines[2].message,
              ::testing::EndsWith("AesCryptoData, ASSERT(iv.length() == 16) failed!"));
}

}  // namespace
