// The calling pattern of every engine-using wrapper, against the fake engine: which engine
// calls are made (bracketed by BeginUse/EndUse or not), that every engine buffer goes back
// through Free, that a failure passes the engine's code through with its log line and leaves
// the output alone, and that an id without engine gives 50003 without any engine call.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "crypto/fake_engine_fixture.h"
#include "mevhelp/ciphers.h"
#include "mevhelp/session_keys.h"

namespace ciphers_test {
namespace {

const std::string kKey32(32, 'k');
const std::string kIvText = "AAECAwQFBgcICQoLDA0ODw==";  // 16 bytes 0..15
const std::string kUntouched = "untouched";

struct PatternCase {
  std::string name;
  std::string op;             // the engine operation the wrapper calls
  std::string engine_output;  // what that operation hands out on success
  std::string expected;       // the wrapper's output then
  Ops ops;                    // the calls the wrapper makes, on success and on failure
  std::string function;       // the function that its log lines name
  std::string literal;        // the result line's literal; empty: an assertion report instead
  bool reports_no_engine;     // an id without engine is reported ("pCrypto")
  std::function<int(int id, std::string& out)> call;
};

std::ostream& operator<<(std::ostream& os, const PatternCase& c) { return os << c.name; }

// CryptoData on a caller buffer, seen as a string output: filled only when it succeeded, and
// otherwise checked to be untouched (buffer and length).
int crypto_data_into(int id, std::string& out) {
  unsigned char input[3] = {1, 2, 3};
  unsigned char buffer[64];
  std::memset(buffer, 'u', sizeof buffer);
  int length = sizeof buffer;
  const int rc = CryptoData(id, input, sizeof input, kKey32, buffer, length, true);
  if (rc == 0) {
    out.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
  } else {
    EXPECT_EQ(length, 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 64), std::string(64, 'u'));
  }
  return rc;
}

// The TX::CStringT form of CryptoDataBase64 with a std::string output.
int crypto_data_tx(int id, const std::string& data, std::string& out, int encrypt) {
  TX::CStringT result(out);
  const int rc = CryptoDataBase64(id, TX::CStringT(data), kKey32, result, encrypt);
  out = result.str();
  return rc;
}

const std::string k32Bytes =
    bytes("0123456789abcdef\0\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 32);
const std::string kNulBytes = bytes("\0\x01\x02", 3);
const Ops kBracketed(const std::string& op, int frees = 1) {
  Ops ops{"BeginUse", op, "EndUse"};
  for (int i = 0; i < frees; ++i) ops.push_back("Free");
  return ops;
}

const PatternCase kCases[] = {
    {"EncryptSessionKey", "EncryptSessionKey", bytes("W\0X", 3), bytes("W\0X", 3),
     kBracketed("EncryptSessionKey"), "EncryptSessionKey", "EncryptSessionKey return ", false,
     [](int id, std::string& out) { return EncryptSessionKey(id, k32Bytes, "", out); }},
    {"DecryptSessionKey5", "DecryptSessionKey", k32Bytes, k32Bytes,
     kBracketed("DecryptSessionKey", 2), "DecryptSessionKey", "DecryptSessionKey return ", false,
     [](int id, std::string& out) {
       std::string extra = kUntouched;
       const int rc = DecryptSessionKey(id, std::string("alice"), "wrapped", out, extra);
       EXPECT_EQ(extra, kUntouched);
       return rc;
     }},
    {"DecryptSessionKey4", "DecryptSessionKey", k32Bytes, k32Bytes,
     kBracketed("DecryptSessionKey", 2), "DecryptSessionKey", "DecryptSessionKey return ", false,
     [](int id, std::string& out) {
       return DecryptSessionKey(id, std::string("alice"), "wrapped", out);
     }},
    {"DecryptSessionKeyTX", "DecryptSessionKey", k32Bytes, k32Bytes,
     kBracketed("DecryptSessionKey", 2), "DecryptSessionKey", "DecryptSessionKey return ", false,
     [](int id, std::string& out) {
       return DecryptSessionKey(id, TX::CStringT("alice"), "wrapped", out);
     }},
    {"RsaEncryptSessionKey",
     "RsaEncryptSessionKey",
     "\x01\x02\x03",
     "AQID",
     {"RsaEncryptSessionKey", "Free"},
     "RsaEncryptSessionKey",
     "",
     true,
     [](int id, std::string& out) { return RsaEncryptSessionKey(id, k32Bytes, "A", "B", out); }},
    {"RsaDecryptSessionKey", "RsaDecryptSessionKey", "AAEC", kNulBytes,
     kBracketed("RsaDecryptSessionKey"), "RsaDecryptSessionKey", "", true,
     [](int id, std::string& out) { return RsaDecryptSessionKey(id, "AQID", out); }},
    {"CryptoData",
     "CryptoData",
     "sealed",
     "sealed",
     {"CryptoData", "Free"},
     "CryptoData",
     "CryptoData return ",
     false,
     crypto_data_into},
    {"CryptoDataBase64Encrypt",
     "CryptoData",
     "\x01\x02\x03",
     "AQID",
     {"CryptoData", "Free"},
     "CryptoDataBase64",
     "CryptoData return ",
     false,
     [](int id, std::string& out) { return CryptoDataBase64(id, "plain", kKey32, out, 1); }},
    {"CryptoDataBase64Decrypt",
     "CryptoData",
     "plain",
     "plain",
     {"CryptoData", "Free"},
     "CryptoDataBase64",
     "CryptoData return ",
     false,
     [](int id, std::string& out) { return CryptoDataBase64(id, "AQID", kKey32, out, 0); }},
    {"CryptoDataBase64TXEncrypt",
     "CryptoData",
     "\x01\x02\x03",
     "AQID",
     {"CryptoData", "Free"},
     "CryptoDataBase64",
     "CryptoData return ",
     false,
     [](int id, std::string& out) { return crypto_data_tx(id, "plain", out, 1); }},
    {"CryptoDataBase64TXDecrypt",
     "CryptoData",
     "plain",
     "plain",
     {"CryptoData", "Free"},
     "CryptoDataBase64",
     "CryptoData return ",
     false,
     [](int id, std::string& out) { return crypto_data_tx(id, "AQID", out, 0); }},
    {"AesCryptoDataEncrypt",
     "AesCryptoData",
     "\x01\x02\x03",
     "AQID",
     {"AesCryptoData", "Free"},
     "AesCryptoData",
     "",
     true,
     [](int id, std::string& out) { return AesCryptoData(id, "plain", kKey32, kIvText, out, 1); }},
    {"AesCryptoDataDecrypt",
     "AesCryptoData",
     kNulBytes,
     kNulBytes,
     {"AesCryptoData", "Free"},
     "AesCryptoData",
     "",
     true,
     [](int id, std::string& out) { return AesCryptoData(id, "AQID", kKey32, kIvText, out, 0); }},
    {"RsaSign",
     "RsaSign",
     "\x01\x02\x03",
     "AQID",
     {"sha256", "BeginUse", "RsaSign", "EndUse", "Free"},
     "RsaSign",
     "",
     true,
     [](int id, std::string& out) { return RsaSign(id, "document", out); }},
    {"RsaVerify",
     "RsaVerify",
     "AAEC",
     kNulBytes,
     {"RsaVerify", "Free"},
     "RsaVerify",
     "",
     true,
     [](int id, std::string& out) { return RsaVerify(id, "AQID", "A", "B", out); }},
};

class CallingPatternTest : public FakeEngineTest,
                           public ::testing::WithParamInterface<PatternCase> {};

TEST_P(CallingPatternTest, SuccessCopiesTheOutputAndFreesIt) {
  const PatternCase& c = GetParam();
  kr().script(c.op, answer(0, c.engine_output));
  std::string out = kUntouched;
  EXPECT_EQ(c.call(kId, out), 0);
  EXPECT_EQ(out, c.expected);
  EXPECT_EQ(kr().ops(), c.ops);
  EXPECT_EQ(kr().calls_of(c.op).at(0).engine, 1);
  EXPECT_EQ(logged(), Lines{});
}

TEST_P(CallingPatternTest, FailurePassesTheCodeThroughAndLeavesTheOutput) {
  const PatternCase& c = GetParam();
  // A failing engine that still hands out a buffer: it must be released all the same.
  kr().script(c.op, answer(-4, std::string("junk")));
  std::string out = kUntouched;
  EXPECT_EQ(c.call(kId, out), -4);
  EXPECT_EQ(out, kUntouched);
  EXPECT_EQ(kr().ops(), c.ops);
  const std::string line =
      c.literal.empty() ? report(c.function, "ret == 0") : result_line(c.literal, -4);
  EXPECT_EQ(logged(), Lines{line});
}

TEST_P(CallingPatternTest, AnIdWithoutEngineGives50003AndCallsNothing) {
  const PatternCase& c = GetParam();
  std::string out = kUntouched;
  EXPECT_EQ(c.call(kNoId, out), kCryptoNoEngine);
  EXPECT_EQ(out, kUntouched);
  EXPECT_EQ(kr().ops(), Ops{});
  EXPECT_EQ(logged(), c.reports_no_engine ? Lines{report(c.function, "pCrypto")} : Lines{});
}

INSTANTIATE_TEST_SUITE_P(EveryEngineFunction, CallingPatternTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ciphers_test
