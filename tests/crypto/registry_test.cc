// InitCrypto, the engine registry, the one engine-call path and its reports, against the fake
// engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "crypto/engine_call.h"
#include "fakes/fake_krcrypto.h"
#include "fakes/fake_orblogger.h"
#include "mevhelp/lumcrypto.h"

namespace {

using ::testing::ElementsAre;
using Ops = std::vector<std::string>;

using mevhelp::crypto::Bracket;
using mevhelp::crypto::CallSite;
using mevhelp::crypto::engine_registry;
using mevhelp::crypto::FoundEngine;
using mevhelp::crypto::MissingEngine;
using mevhelp::crypto::Outcome;
using mevhelp::crypto::with_engine;

// Bracket::kUse makes with_engine put BeginUse and EndUse around the step. The policy for a
// missing engine stays at its default, which returns kCryptoNoEngine without a log line.
constexpr CallSite kBracketed{"Bracketed", "Bracketed return ", Bracket::kUse};
constexpr CallSite kUnbracketed{"Unbracketed", "Unbracketed return "};

// A step that runs one engine operation and hands its code back without a report.
template <class... Params>
auto only(int (IKrCrypto::*operation)(Params...)) {
  // The step passes nothing but the operation to run, so it suits operations that need no
  // arguments. The code comes back through Outcome::unreported, so a nonzero result such as 12
  // reaches the caller of with_engine unchanged.
  return [operation](FoundEngine& engine) { return Outcome::unreported(engine.run(operation)); };
}

// Resets the fakes before each test but not engine_registry(), so engines can outlive the test
// that made them. That is why the tests use different ids: a second InitCrypto on a used id would
// add Uninit and DeleteCrypto to the exact operation lists. Expectations such as engine 1 count on
// the reset restarting the fake's numbering.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes::KrFake::instance().reset();
    fakes::OrbLog::instance().reset();
  }
  // Runs for the derived report tests too: a buffer the fake handed out and never got back fails
  // the test that leaked it.
  void TearDown() override { EXPECT_EQ(kr().outstanding_buffers(), 0u); }
  static fakes::KrFake& kr() { return fakes::KrFake::instance(); }
};

TEST_F(RegistryTest, InitCryptoCreatesAnEngineAndPassesTheTexts) {
  EXPECT_EQ(InitCrypto(101, "alice", "KEY", "CERT", "CA"), 0);
  EXPECT_EQ(kr().ops(), (Ops{"CreateCrypto", "Init"}));
  const fakes::KrCall init = kr().calls_of("Init").at(0);
  // The fake's own number for the first engine created since the reset, not the id 101 given to
  // InitCrypto.
  EXPECT_EQ(init.engine, 1);
  EXPECT_THAT(init.texts, ElementsAre("alice", "KEY", "CERT", "CA"));
  EXPECT_THAT(init.numbers, ElementsAre(1, 1));  // one entry, flag 1
}

TEST_F(RegistryTest, EmptyTextsBecomeNullsButTheIdentityStaysAText) {
  EXPECT_EQ(InitCrypto(102, "", "", "", ""), 0);
  const fakes::KrCall init = kr().calls_of("Init").at(0);
  // The fake records a null argument as nullopt and an empty text as "", so this tells the two
  // apart: key, certificate and CA arrive as nulls, the identity as an empty text.
  EXPECT_THAT(init.texts, ElementsAre(std::optional<std::string>(""), std::nullopt, std::nullopt,
                                      std::nullopt));
}

TEST_F(RegistryTest, InitCryptoReturnsTheEngineCodeAndKeepsTheEngine) {
  // Creation succeeds and only Init fails, with 7. The engine stays registered under its id, so a
  // later lookup still finds it.
  kr().script("Init", {7});
  EXPECT_EQ(InitCrypto(103, "alice", "", "", ""), 7);
  EXPECT_NE(engine_registry().find(103), nullptr);
}

TEST_F(RegistryTest, SecondInitUninitialisesAndDeletesTheFirstEngineBeforeCreating) {
  // Counted against a baseline because engines from earlier tests may still be alive. Two
  // InitCrypto calls on one id must add one live engine, not two.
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
  IKrCrypto* a = engine_registry().find(105);
  IKrCrypto* b = engine_registry().find(106);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(kr().calls_of("Uninit").size(), 0u);  // the second did not replace the first

  // Engine 2 was created second, for id 106, so seeing it in the recorded call shows that
  // with_engine picks the engine by id and not simply the first one.
  with_engine(106, kBracketed, only(&IKrCrypto::GetCaCount));
  EXPECT_EQ(kr().calls_of("GetCaCount").at(0).engine, 2);
}

TEST_F(RegistryTest, CreationFailureGives50001AndLeavesTheIdWithoutEngine) {
  ASSERT_EQ(InitCrypto(107, "a", "", "", ""), 0);
  // Makes the next creation fail. The old engine has been released by then, so the id ends up with
  // no engine rather than falling back to the previous one.
  kr().fail_create(1);
  EXPECT_EQ(InitCrypto(107, "a", "", "", ""), kCryptoEngineError);
  EXPECT_EQ(kr().ops(), (Ops{"CreateCrypto", "Init", "Uninit", "DeleteCrypto", "CreateCrypto"}));
  EXPECT_EQ(engine_registry().find(107), nullptr);
  EXPECT_TRUE(engine_registry().has_entry(107));  // a null entry

  // The count must not move: even at a bracketed site, a null entry stops the call before
  // BeginUse.
  const std::size_t calls = kr().calls().size();
  EXPECT_EQ(with_engine(107, kBracketed, only(&IKrCrypto::SelfTest)), kCryptoNoEngine);
  EXPECT_EQ(kr().calls().size(), calls);

  // The next InitCrypto finds the null entry, releases nothing and makes a new engine.
  EXPECT_EQ(InitCrypto(107, "a", "", "", ""), 0);
  // The one deletion is that of the first engine, from before the failed creation.
  EXPECT_EQ(kr().calls_of("DeleteCrypto").size(), 1u);
}

TEST_F(RegistryTest, UnknownIdsGive50003WithoutAnyEngineCall) {
  for (int id : {0, -1, 999999, 108}) {
    EXPECT_EQ(engine_registry().find(id), nullptr) << id;
    bool ran = false;
    // Records whether it was run, since a step must not be entered without an engine to hand it.
    auto step = [&ran](FoundEngine&) {
      ran = true;
      return Outcome::success();
    };
    EXPECT_EQ(with_engine(id, kBracketed, step), kCryptoNoEngine) << id;
    EXPECT_EQ(with_engine(id, kUnbracketed, step), kCryptoNoEngine) << id;
    EXPECT_FALSE(ran);
  }
  EXPECT_TRUE(kr().calls().empty());
  EXPECT_FALSE(engine_registry().has_entry(108));  // lookups make no entry
}

TEST_F(RegistryTest, TheBracketFollowsTheSiteAndEndUseComesWhateverTheOperationReturns) {
  ASSERT_EQ(InitCrypto(109, "a", "", "", ""), 0);
  // The scripted 12 answers both SelfTest calls below. A failing code must not skip EndUse.
  kr().script("SelfTest", {12});
  EXPECT_EQ(with_engine(109, kBracketed, only(&IKrCrypto::SelfTest)), 12);
  EXPECT_EQ(kr().ops(), (Ops{"CreateCrypto", "Init", "BeginUse", "SelfTest", "EndUse"}));
  EXPECT_EQ(with_engine(109, kUnbracketed, only(&IKrCrypto::SelfTest)), 12);
  EXPECT_EQ(kr().ops().back(), "SelfTest");
  // Five operations from the bracketed run plus one: the unbracketed call added SelfTest and
  // nothing around it.
  EXPECT_EQ(kr().ops().size(), 6u);
}

TEST_F(RegistryTest, EngineOutputsAreFreedOnceAlsoWhenNull) {
  ASSERT_EQ(InitCrypto(110, "a", "", "", ""), 0);
  // The explicit length 4 keeps the leading zero byte; built from the literal alone, the string
  // would end there and be empty. The copy must therefore go by the engine's length, not by a
  // terminator.
  kr().script("RsaSign", {0, std::string("\0sig", 4)});
  std::string copied;
  with_engine(110, kBracketed, [&](FoundEngine& engine) {
    mevhelp::crypto::EngineBytes out;
    mevhelp::crypto::EngineBytes never_filled;
    engine.run(&IKrCrypto::RsaSign, "x", 1, out.ptr(), out.len());
    // Copied inside the step, because both holders release their buffers when it returns.
    copied = out.bytes();
    return Outcome::success();
  });
  EXPECT_EQ(copied, std::string("\0sig", 4));
  // One Free for the filled buffer and one for the holder that was never filled; the null one does
  // not count as a foreign free.
  EXPECT_EQ(kr().calls_of("Free").size(), 2u);
  EXPECT_EQ(kr().foreign_frees(), 0u);
}

// What each kind of site writes for a failure and for a missing engine, and the line it names:
// the line of the with_engine call.
struct ReportCase {
  const char* name;
  CallSite site;
  const char* failure;  // the message for a failure with code 10
  const char* missing;  // the message for a missing engine; null: no line
};
// Lets GoogleTest print a case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const ReportCase& c) { return os << c.name; }

// An assertion report's line number shown as N (the test checks the line field instead).
std::string without_line_number(const std::string& message) {
  // For example, "lumcrypto(574)" becomes "lumcrypto(N)". Result lines hold no such text and pass
  // through unchanged.
  return std::regex_replace(message, std::regex(R"(lumcrypto\(\d+\))"), "lumcrypto(N)");
}

class ReportTest : public RegistryTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportTest, NamesTheFunctionTheLineAndTheCode) {
  const ReportCase& c = GetParam();
  ASSERT_EQ(InitCrypto(111, "a", "", "", ""), 0);
  // Drops whatever InitCrypto logged, so the lines counted below come from the two with_engine
  // calls.
  fakes::OrbLog::instance().reset();
  fakes::OrbLog::instance().debug_enabled = false;  // error lines do not ask
  const auto failing = [](FoundEngine&) { return Outcome::failure(10); };
  // The with_engine call must stay on the very next line, here and for missing_line; anything put
  // between them breaks the expected number. Id 70111 is never initialised, which gives the
  // missing engine.
  const int failure_line = __LINE__ + 1;
  EXPECT_EQ(with_engine(111, c.site, failing), 10);
  const int missing_line = __LINE__ + 1;
  EXPECT_EQ(with_engine(70111, c.site, failing), kCryptoNoEngine);

  const auto lines = fakes::OrbLog::instance().lines();
  ASSERT_EQ(lines.size(), c.missing != nullptr ? 2u : 1u);
  EXPECT_EQ(without_line_number(lines[0].message), c.failure);
  EXPECT_EQ(lines[0].line, failure_line);
  if (c.missing != nullptr) {
    EXPECT_EQ(without_line_number(lines[1].message), c.missing);
    EXPECT_EQ(lines[1].line, missing_line);
  }
  for (const fakes::OrbLine& line : lines) {
    EXPECT_EQ(line.orb_level, 2);
    EXPECT_EQ(line.file, "lumcrypto");
    EXPECT_EQ(line.function, c.site.function);
    EXPECT_TRUE(line.wide);
  }
}

// The cases pair the two report forms with the policies for a missing engine. A site with a
// literal writes the literal and the code; one with nullptr writes an assertion on ret == 0. With
// kFailure a missing engine is reported in the result form with 50003, with kAssert as an
// assertion on pCrypto, and by default not at all.
INSTANTIATE_TEST_SUITE_P(
    Sites, ReportTest,
    ::testing::Values(ReportCase{"ResultLineQuiet",
                                 {"CryptoData", "CryptoData return "},
                                 "@/pki/: CryptoData return 10",
                                 nullptr},
                      ReportCase{"ResultLineReportingMissing",
                                 {"VerifyCertificate", "VerifyCertificate return ", Bracket::kUse,
                                  MissingEngine::kFailure},
                                 "@/pki/: VerifyCertificate return 10",
                                 "@/pki/: VerifyCertificate return 50003"},
                      ReportCase{"AssertionQuiet",
                                 {"GetPubKey", nullptr, Bracket::kUse},
                                 "@assert: lumcrypto(N):  GetPubKey, ASSERT(ret == 0) failed!",
                                 nullptr},
                      ReportCase{"AssertionOnMissing",
                                 {"RsaSign", nullptr, Bracket::kUse, MissingEngine::kAssert},
                                 "@assert: lumcrypto(N):  RsaSign, ASSERT(ret == 0) failed!",
                                 "@assert: lumcrypto(N):  RsaSign, ASSERT(pCrypto) failed!"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ResultLineCase {
  const char* literal;
  int code;
  const char* message;
};
std::ostream& operator<<(std::ostream& os, const ResultLineCase& c) {
  return os << c.literal << c.code;
}

class ResultLineTest : public ::testing::TestWithParam<ResultLineCase> {};

TEST_P(ResultLineTest, CarriesTheCodeInDecimalAfterTheLiteral) {
  fakes::OrbLog::instance().reset();
  // Called directly, without an engine or with_engine, so that any code can be tried, even 0,
  // which is written like the others.
  mevhelp::crypto::report_failure({"CryptoData", GetParam().literal}, GetParam().code);
  const auto lines = fakes::OrbLog::instance().lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, GetParam().message);
}

// The lowest int is written as a subtraction because 2147483648 does not fit in a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Codes, ResultLineTest,
    ::testing::Values(ResultLineCase{"CryptoData return ", 10, "@/pki/: CryptoData return 10"},
                      ResultLineCase{"VerifyCertificate return ", 50003,
                                     "@/pki/: VerifyCertificate return 50003"},
                      ResultLineCase{"EncryptSessionKey return ", 0,
                                     "@/pki/: EncryptSessionKey return 0"},
                      ResultLineCase{"SignCertificate return ", -2147483647 - 1,
                                     "@/pki/: SignCertificate return -2147483648"}));

TEST(CryptoAssertTest, ReportsTheGivenExpressionAtTheCallersLine) {
  fakes::OrbLog::instance().reset();
  constexpr CallSite kSite{"AesCryptoData"};
  // report_assertion is given no line number, so the message must carry the line of the call
  // itself, which has to stay directly below.
  const int line = __LINE__ + 1;
  mevhelp::crypto::report_assertion(kSite, "iv.length() == 16");
  const auto lines = fakes::OrbLog::instance().lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, "@assert: lumcrypto(" + std::to_string(line) +
                                  "):  AesCryptoData, ASSERT(iv.length() == 16) failed!");
}

}  // namespace
