// Session keys against the fake engine: what reaches the engine, and what the wrappers make
// of the engine's answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "crypto/fake_engine_fixture.h"
#include "mevhelp/session_keys.h"

namespace ciphers_test {
namespace {

using ::testing::ElementsAre;

// A key with zero bytes in it, which must pass whole.
const std::string kKey = bytes("\0key\0with\0zeros\0\0-32-bytes-long\0", 32);
// Outputs start with this value, so a test can tell "left alone" from "set to empty".
const std::string kUntouched = "untouched";

using SessionKeyTest = FakeEngineTest;

// One scripted engine answer and what the wrapper must make of it: the code returned, the key left
// in the output and the lines logged.
struct CreateCase {
  std::string name;
  fakes::KrScript script;
  int code;
  std::optional<std::string> key;  // nullopt: sessionKey unchanged
  Lines lines;
};
std::ostream& operator<<(std::ostream& os, const CreateCase& c) { return os << c.name; }

// Each case gets a test of its own, with its script set before the wrapper is called.
class CreateSessionKeyTest : public FakeEngineTest,
                             public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateSessionKeyTest, AsksFor32BytesAndTakesThem) {
  const CreateCase& c = GetParam();
  kr().script("CreateSessionKey", c.script);
  std::string key = kUntouched;
  EXPECT_EQ(CreateSessionKey(key), c.code);
  // A case without a key expects the sentinel back, which proves that the output was not even
  // cleared.
  EXPECT_EQ(key, c.key.value_or(kUntouched));
  // The recorded numbers are the requested length followed by the two reserved arguments.
  EXPECT_THAT(kr().calls_of("CreateSessionKey").at(0).numbers, ElementsAre(32, 0, 0));
  EXPECT_EQ(logged(), c.lines);
}

// Codes pass through unchanged, negative ones included. In SuccessWithoutBuffer the script carries
// no output and replaces the fake's default 32 bytes, so the engine reports 0 but hands out
// nothing; the wrapper returns that 0, keeps the old key and logs the call as it does a failure.
INSTANTIATE_TEST_SUITE_P(
    Answers, CreateSessionKeyTest,
    ::testing::Values(
        CreateCase{"Success", answer(0, kKey), 0, kKey, {}},
        // The engine's buffer holds at least 32 bytes; only the first 32 are the key.
        CreateCase{"LongerBuffer", answer(0, kKey + "more"), 0, kKey, {}},
        CreateCase{"Failure", answer(15), 15, std::nullopt, {"@/pki/: CreateSessionKey return 15"}},
        CreateCase{
            "NegativeCode", answer(-2), -2, std::nullopt, {"@/pki/: CreateSessionKey return -2"}},
        CreateCase{"SuccessWithoutBuffer",
                   answer(0),
                   0,
                   std::nullopt,
                   {"@/pki/: CreateSessionKey return 0"}}),
    [](const auto& info) { return info.param.name; });

// The wrapped text starts and ends with a zero byte, so its 9 bytes arrive only if the wrapper
// goes by the reported length. The same holds for the key on its way in, recorded with length 32.
TEST_F(SessionKeyTest, EncryptSessionKeyPassesEveryKeyByteAndTheText) {
  kr().script("EncryptSessionKey", answer(0, bytes("\0wrapped\0", 9)));
  std::string wrapped;
  ASSERT_EQ(EncryptSessionKey(kId, kKey, "peer cert", wrapped), 0);
  EXPECT_EQ(wrapped, bytes("\0wrapped\0", 9));
  const fakes::KrCall call = kr().calls_of("EncryptSessionKey").at(0);
  EXPECT_THAT(call.texts, ElementsAre(kKey, "peer cert"));
  EXPECT_THAT(call.numbers, ElementsAre(32));
}

// The unscripted engine call hands out no buffer here. The caller sees code 0 with its output
// unchanged, and the log line is the only sign that nothing was wrapped.
TEST_F(SessionKeyTest, EncryptSessionKeySuccessWithoutOutputIsLoggedAndLeavesTheOutput) {
  std::string wrapped = kUntouched;
  EXPECT_EQ(EncryptSessionKey(kId, kKey, "", wrapped), 0);
  EXPECT_EQ(wrapped, kUntouched);
  EXPECT_EQ(logged(), Lines{"@/pki/: EncryptSessionKey return 0"});
}

// The engine's two outputs, key_out and extra_out, followed by the expected code and outputs. A
// nullopt among the engine's outputs means that no buffer is handed out.
struct UnwrapCase {
  std::string name;
  std::optional<std::string> key_out;
  std::optional<std::string> extra_out;
  int code;
  std::optional<std::string> key;    // nullopt: unchanged
  std::optional<std::string> extra;  // nullopt: unchanged
};
std::ostream& operator<<(std::ostream& os, const UnwrapCase& c) { return os << c.name; }

class DecryptSessionKeyTest : public FakeEngineTest,
                              public ::testing::WithParamInterface<UnwrapCase> {};

// Uses the five-argument form, which also returns the extra output. The engine's code is 0 in
// every case, so a nonzero result comes from the wrapper's own length check.
TEST_P(DecryptSessionKeyTest, TakesOnlyA32ByteKeyAndAnyExtraOutput) {
  const UnwrapCase& c = GetParam();
  kr().script("DecryptSessionKey", answer(0, c.key_out, c.extra_out));
  std::string key = kUntouched, extra = kUntouched;
  EXPECT_EQ(DecryptSessionKey(kId, std::string("alice"), "wrapped", key, extra), c.code);
  EXPECT_EQ(key, c.key.value_or(kUntouched));
  EXPECT_EQ(extra, c.extra.value_or(kUntouched));
  EXPECT_EQ(logged(), Lines{});  // not even for 50001
  // Both outputs go back through Free, null or not.
  EXPECT_EQ(kr().ops(), (Ops{"BeginUse", "DecryptSessionKey", "EndUse", "Free", "Free"}));
}

// Lengths 31 and 33 surround the one accepted length, 32. Key33WithExtra shows that the extra
// output is still delivered when the key is refused. NoKey is no length error: without a buffer
// the result stays 0 and the key is unchanged. An empty extra buffer counts as none.
INSTANTIATE_TEST_SUITE_P(
    Answers, DecryptSessionKeyTest,
    ::testing::Values(
        UnwrapCase{"Key32", kKey, std::nullopt, 0, kKey, std::nullopt},
        UnwrapCase{"Key32WithExtra", kKey, bytes("x\0y", 3), 0, kKey, bytes("x\0y", 3)},
        UnwrapCase{"Key31", kKey.substr(0, 31), std::nullopt, kCryptoEngineError, std::nullopt,
                   std::nullopt},
        UnwrapCase{"Key33WithExtra", kKey + "!", std::string("extra"), kCryptoEngineError,
                   std::nullopt, std::string("extra")},
        UnwrapCase{"NoKey", std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt},
        UnwrapCase{"EmptyExtraIgnored", kKey, std::string(), 0, kKey, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// The wrapped value is 3 bytes with zeros at both ends, so a length of 3 shows that it was not
// measured as C text.
TEST_F(SessionKeyTest, DecryptSessionKeyPassesNameAndEveryWrappedByte) {
  kr().script("DecryptSessionKey", answer(0, kKey));
  std::string key;
  const std::string wrapped = bytes("\0w\0", 3);
  ASSERT_EQ(DecryptSessionKey(kId, std::string("bob"), wrapped, key), 0);
  const fakes::KrCall call = kr().calls_of("DecryptSessionKey").at(0);
  EXPECT_THAT(call.texts, ElementsAre("bob", wrapped));
  EXPECT_THAT(call.numbers, ElementsAre(3, 0, 0));  // outputs start at length 0
}

// The failed check is only reported: the call goes on, and the engine receives an empty string
// rather than a null name.
TEST_F(SessionKeyTest, DecryptSessionKeyWithAnEmptyNameReportsAndStillAsks) {
  kr().script("DecryptSessionKey", answer(0, kKey));
  std::string key;
  EXPECT_EQ(DecryptSessionKey(kId, std::string(), "wrapped", key), 0);
  EXPECT_EQ(key, kKey);
  EXPECT_EQ(logged(), Lines{report("DecryptSessionKey", "! strUserName.empty()")});
  EXPECT_EQ(kr().calls_of("DecryptSessionKey").at(0).texts.at(0), std::string());
}

// One script serves all the calls, since the fake does not use it up. The name "bob\0mallory" is
// 11 bytes long, but the engine must see only "bob".
TEST_F(SessionKeyTest, TheFourArgumentFormsPassTheNameUpToItsFirstNul) {
  kr().script("DecryptSessionKey", answer(0, kKey));
  std::string key;
  ASSERT_EQ(DecryptSessionKey(kId, bytes("bob\0mallory", 11), "w", key), 0);
  ASSERT_EQ(DecryptSessionKey(kId, TX::CStringT(bytes("carol\0x", 7)), "w", key), 0);
  ASSERT_EQ(DecryptSessionKey(kId, "dave", "w", key), 0);  // a literal picks a form
  const auto calls = kr().calls_of("DecryptSessionKey");
  EXPECT_EQ(calls.at(0).texts.at(0), "bob");
  EXPECT_EQ(calls.at(1).texts.at(0), "carol");
  EXPECT_EQ(calls.at(2).texts.at(0), "dave");
  // A name that is empty before its NUL is reported as empty.
  ASSERT_EQ(DecryptSessionKey(kId, bytes("\0bob", 4), "w", key), 0);
  EXPECT_EQ(logged(), Lines{report("DecryptSessionKey", "! strUserName.empty()")});
}

// Three zero bytes encode as "AAAA", and the recorded length 4 counts those characters, not the
// key bytes. On the way back FF 00 01 splits into the six-bit values 63, 48, 0 and 1, which gives
// "/wAB".
TEST_F(SessionKeyTest, RsaEncryptSessionKeySendsTheKeyAsBase64AndReturnsBase64) {
  kr().script("RsaEncryptSessionKey", answer(0, bytes("\xff\0\x01", 3)));
  std::string wrapped;
  ASSERT_EQ(RsaEncryptSessionKey(kId, bytes("\0\0\0", 3), "cert", "bob", wrapped), 0);
  EXPECT_EQ(wrapped, "/wAB");
  const fakes::KrCall call = kr().calls_of("RsaEncryptSessionKey").at(0);
  EXPECT_THAT(call.texts, ElementsAre("AAAA", "cert", "bob"));
  EXPECT_THAT(call.numbers, ElementsAre(4));
}

// Unlike EncryptSessionKey, this wrapper overwrites the output when the engine hands out no
// buffer, and it logs nothing.
TEST_F(SessionKeyTest, RsaEncryptSessionKeySuccessWithoutOutputGivesEmptyText) {
  std::string wrapped = kUntouched;
  EXPECT_EQ(RsaEncryptSessionKey(kId, kKey, "", "", wrapped), 0);
  EXPECT_EQ(wrapped, "");
  EXPECT_EQ(logged(), Lines{});
}

// Both directions are converted. The input "/wAB" ends at the NUL, so the engine gets FF 00 01 and
// the "AAAA" behind it is dropped. The engine's text "AAEC" then decodes to 00 01 02.
TEST_F(SessionKeyTest, RsaDecryptSessionKeyDecodesTheInputUpToNulAndTheOutputText) {
  kr().script("RsaDecryptSessionKey", answer(0, std::string("AAEC")));
  std::string key;
  ASSERT_EQ(RsaDecryptSessionKey(kId, bytes("/wAB\0AAAA", 9), key), 0);
  EXPECT_EQ(key, bytes("\0\x01\x02", 3));
  const fakes::KrCall call = kr().calls_of("RsaDecryptSessionKey").at(0);
  EXPECT_THAT(call.texts, ElementsAre(bytes("\xff\0\x01", 3)));
  EXPECT_THAT(call.numbers, ElementsAre(3));
}

}  // namespace
}  // namespace ciphers_test
