// Data ciphers, digests, signatures and secure strings against the fake engine: argument
// checks, what reaches the engine, the buffer rules and the "\n" rules of Aes128Cbc.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "crypto/fake_engine_fixture.h"
#include "mevhelp/ciphers.h"

namespace ciphers_test {
namespace {

using ::testing::ElementsAre;

// Checks what the wrappers themselves do around the engine. Each test scripts an answer where it
// needs one, calls a wrapper, then inspects the result, the arguments the fake recorded and the
// log lines. Where no answer is scripted, the fake reports success, without output for the cipher
// calls. The fixture sets up the engine and clears the records before each test, and afterwards
// checks that the engine's buffers were released, so the failure tests cover cleanup too. kKey is
// no real AES key size: its three bytes, one of them zero, show that keys pass through by length.
const std::string kKey = bytes("k\0y", 3);
const std::string kIv16 = "AAECAwQFBgcICQoLDA0ODw==";  // bytes 0..15
// Preset in outputs so that a failing call which writes to its result is noticed.
const std::string kUntouched = "untouched";

using CipherTest = FakeEngineTest;

// ---- CryptoData --------------------------------------------------------------------------

struct BadArgumentCase {
  std::string name;
  bool null_input;
  // Signed, so a negative length can reach the wrapper and must be refused there.
  int input_length;
  bool null_output;
};
// Lets GoogleTest print the case by name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const BadArgumentCase& c) { return os << c.name; }

class CryptoDataArgumentTest : public FakeEngineTest,
                               public ::testing::WithParamInterface<BadArgumentCase> {};

// Each case spoils one argument and keeps the others valid, so a refusal can be traced to that
// argument alone.
TEST_P(CryptoDataArgumentTest, IsRefusedBeforeTheEngine) {
  const BadArgumentCase& c = GetParam();
  unsigned char input[4] = {1, 2, 3, 4};
  unsigned char output[16] = {};
  int length = sizeof output;
  EXPECT_EQ(CryptoData(kId, c.null_input ? nullptr : input, c.input_length, kKey,
                       c.null_output ? nullptr : output, length, true),
            kCryptoBadArgument);
  // The capacity is not overwritten by a refusal.
  EXPECT_EQ(length, 16);
  EXPECT_EQ(kr().ops(), Ops{});
  // This refusal is silent, unlike the IV check of AesCryptoData, which logs an assertion.
  EXPECT_EQ(logged(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Arguments, CryptoDataArgumentTest,
                         ::testing::Values(BadArgumentCase{"ZeroLength", false, 0, false},
                                           BadArgumentCase{"NegativeLength", false, -1, false},
                                           BadArgumentCase{"NullInput", true, 4, false},
                                           BadArgumentCase{"NullOutput", false, 4, true}),
                         [](const auto& info) { return info.param.name; });

struct FitCase {
  std::string name;
  // How many bytes the scripted engine hands back.
  int engine_bytes;
  // What the caller claims to have room for, which is less than the 64 bytes the test really owns.
  int capacity;
  int code;
};
std::ostream& operator<<(std::ostream& os, const FitCase& c) { return os << c.name; }

class CryptoDataFitTest : public FakeEngineTest, public ::testing::WithParamInterface<FitCase> {};

// The real buffer is larger than the claimed capacity, so a write past the claim lands in the
// filler and is seen rather than corrupting memory.
TEST_P(CryptoDataFitTest, CopiesOnlyWhatFitsTheCallersCapacity) {
  const FitCase& c = GetParam();
  const std::string produced(static_cast<std::size_t>(c.engine_bytes), 'p');
  kr().script("CryptoData", answer(0, produced));
  unsigned char input[2] = {0, 1};
  unsigned char output[64];
  std::memset(output, 'u', sizeof output);
  int length = c.capacity;
  EXPECT_EQ(CryptoData(kId, input, 2, kKey, output, length, false), c.code);
  const std::string seen(reinterpret_cast<const char*>(output), sizeof output);
  if (c.code == 0) {
    EXPECT_EQ(length, c.engine_bytes);
    // The whole buffer is compared. With 19 bytes produced, 19 'p' are followed by 45 untouched
    // 'u'.
    EXPECT_EQ(seen, produced + std::string(64 - produced.size(), 'u'));
  } else {
    // A result that does not fit is dropped whole: length keeps the capacity and nothing is
    // copied, not even the part that would fit.
    EXPECT_EQ(length, c.capacity);
    EXPECT_EQ(seen, std::string(64, 'u'));
  }
  EXPECT_EQ(logged(), Lines{});
}

// The three sizes sit around the limit of 20: one below, equal, and one above, which is the first
// to be refused.
INSTANTIATE_TEST_SUITE_P(Sizes, CryptoDataFitTest,
                         ::testing::Values(FitCase{"Smaller", 19, 20, 0},
                                           FitCase{"Exact", 20, 20, 0},
                                           FitCase{"OneTooMany", 21, 20, kCryptoBufferTooSmall}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CipherTest, CryptoDataPassesBytesKeyDirectionAndATrailingZero) {
  kr().script("CryptoData", answer(0, std::string("x")));
  unsigned char input[3] = {0, 'a', 0};
  unsigned char output[8];
  for (bool encrypt : {true, false}) {
    // Set afresh in each pass, because a successful call replaces the capacity with the produced
    // size, here 1.
    int length = sizeof output;
    ASSERT_EQ(CryptoData(kId, input, 3, kKey, output, length, encrypt), 0);
  }
  const auto calls = kr().calls_of("CryptoData");
  // Both zero bytes arrive, so the input is passed by length.
  EXPECT_THAT(calls.at(0).texts, ElementsAre(bytes("\0a\0", 3), kKey));
  // length, key length, direction, output length on entry, trailing value
  EXPECT_THAT(calls.at(0).numbers, ElementsAre(3, 3, 1, 0, 0));
  // Decryption changes the direction alone; the other numbers are the same.
  EXPECT_THAT(calls.at(1).numbers, ElementsAre(3, 3, 0, 0, 0));
}

// Nothing is scripted, so the fake reports 0 and hands out no output. length then still holds the
// capacity and not a produced size, and the log line records the case.
TEST_F(CipherTest, CryptoDataSuccessWithoutOutputIsLoggedAndLeavesTheBuffer) {
  unsigned char input[1] = {1};
  unsigned char output[4] = {9, 9, 9, 9};
  int length = 4;
  EXPECT_EQ(CryptoData(kId, input, 1, kKey, output, length, true), 0);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(output[0], 9);
  EXPECT_EQ(logged(), Lines{result_line("CryptoData return ", 0)});
}

// ---- CryptoDataBase64 --------------------------------------------------------------------

TEST_F(CipherTest, CryptoDataBase64EncryptsEveryRawByteIntoBase64) {
  // The bytes 0, 1, 2 encode to AAEC. The script stays in place and answers both calls below.
  kr().script("CryptoData", answer(0, bytes("\0\x01\x02", 3)));
  const std::string data = bytes("a\0b", 3);
  std::string result;
  // A direction of 5 counts as encryption, as any nonzero value would not be told apart by the
  // number 1 the engine receives.
  ASSERT_EQ(CryptoDataBase64(kId, data, kKey, result, 5), 0);
  EXPECT_EQ(result, "AAEC");
  TX::CStringT tx_result;
  ASSERT_EQ(CryptoDataBase64(kId, TX::CStringT(data), kKey, tx_result, 5), 0);
  EXPECT_EQ(tx_result.str(), "AAEC");
  const auto calls = kr().calls_of("CryptoData");
  EXPECT_THAT(calls.at(0).texts, ElementsAre(data, kKey));
  EXPECT_EQ(calls.at(0).numbers.at(2), 1);  // the std::string form says 1
  EXPECT_EQ(calls.at(1).numbers.at(2), 5);  // the TX::CStringT form passes the caller's value
}

// On failure the encrypt branch leaves `result` as it was, rather than handing back the
// Base64 of its earlier content as if it were the cipher text.
TEST_F(CipherTest, CryptoDataBase64EncryptFailureLeavesTheResult) {
  kr().script("CryptoData", answer(10));
  std::string result = "earlier";
  EXPECT_EQ(CryptoDataBase64(kId, std::string("data"), kKey, result, 1), 10);
  EXPECT_EQ(result, "earlier");
  TX::CStringT tx_result("earlier");
  EXPECT_EQ(CryptoDataBase64(kId, TX::CStringT("data"), kKey, tx_result, 1), 10);
  EXPECT_EQ(tx_result.str(), "earlier");
  // Both forms log the same line. The outer parentheses keep the comma in the braces from
  // splitting the macro's arguments.
  EXPECT_EQ(logged(),
            (Lines{result_line("CryptoData return ", 10), result_line("CryptoData return ", 10)}));
}

// Code 0 does not promise a new result here: without output the earlier text stays. AesCryptoData
// differs and clears its result in that case.
TEST_F(CipherTest, CryptoDataBase64EncryptSuccessWithoutOutputLeavesTheResult) {
  std::string result = "earlier";
  EXPECT_EQ(CryptoDataBase64(kId, std::string("data"), kKey, result, 1), 0);
  EXPECT_EQ(result, "earlier");
  EXPECT_EQ(logged(), Lines{result_line("CryptoData return ", 0)});
}

TEST_F(CipherTest, CryptoDataBase64DecryptReadsTheStringFormUpToNulAndTheTxFormWhole) {
  kr().script("CryptoData", answer(0, bytes("p\0q", 3)));
  const std::string text = bytes("AAEC\0AAEC", 9);
  std::string result;
  // Reading stops at the NUL after four characters, so three bytes reach the engine.
  ASSERT_EQ(CryptoDataBase64(kId, text, kKey, result, 0), 0);
  EXPECT_EQ(result, bytes("p\0q", 3));
  TX::CStringT tx_result;
  // All nine characters are decoded. AAEC gives 0, 1, 2; the next group is NUL, A, A, E with the
  // values 0, 0, 0, 4 and gives 0, 0, 4; the last C has too few bits for a byte.
  ASSERT_EQ(CryptoDataBase64(kId, TX::CStringT(text), kKey, tx_result, 0), 0);
  EXPECT_EQ(tx_result.str(), bytes("p\0q", 3));
  const auto calls = kr().calls_of("CryptoData");
  EXPECT_EQ(calls.at(0).texts.at(0), bytes("\0\x01\x02", 3));
  // The whole text: the NUL counts as a character of value 0, shifting the groups after it.
  EXPECT_EQ(calls.at(1).texts.at(0), bytes("\0\x01\x02\0\0\x04", 6));
  EXPECT_EQ(calls.at(0).numbers.at(2), 0);
  EXPECT_EQ(calls.at(1).numbers.at(2), 0);
}

// ---- AesCryptoData -----------------------------------------------------------------------

struct IvCase {
  std::string name;
  // Base64 as the caller passes it; the check applies to the decoded length.
  std::string iv_text;
};
std::ostream& operator<<(std::ostream& os, const IvCase& c) { return os << c.name; }

class AesIvTest : public FakeEngineTest, public ::testing::WithParamInterface<IvCase> {};

TEST_P(AesIvTest, AnIvOfOtherThan16BytesIsRefusedBeforeTheEngine) {
  std::string result = kUntouched;
  EXPECT_EQ(AesCryptoData(kId, "data", kKey, GetParam().iv_text, result, 1), kCryptoBadArgument);
  EXPECT_EQ(result, kUntouched);
  EXPECT_EQ(kr().ops(), Ops{});
  // The log names the failed condition, and the fixture replaces the line number with N so that
  // the test does not depend on it.
  EXPECT_EQ(logged(), Lines{report("AesCryptoData", "iv.length() == 16")});
}

// Bytes15 and Bytes17 sit on either side of the one accepted length. CutAtNul is as long as kIv16,
// but decoding stops at the NUL after eight characters and yields 6 bytes.
INSTANTIATE_TEST_SUITE_P(
    Ivs, AesIvTest,
    ::testing::Values(IvCase{"Bytes15", "AAECAwQFBgcICQoLDA0O"},
                      IvCase{"Bytes17", "AAECAwQFBgcICQoLDA0ODxA="}, IvCase{"Empty", ""},
                      IvCase{"CutAtNul", bytes("AAECAwQF\0gcICQoLDA0ODw==", 24)}),
    [](const auto& info) { return info.param.name; });

TEST_F(CipherTest, AesCryptoDataPassesRawDataIvAndTheCallersDirection) {
  kr().script("AesCryptoData", answer(0, bytes("\0\x01\x02", 3)));
  std::string result;
  // The direction 3 is passed on unchanged, whereas Aes128Cbc turns a nonzero value into 1.
  ASSERT_EQ(AesCryptoData(kId, bytes("p\0", 2), kKey, kIv16, result, 3), 0);
  EXPECT_EQ(result, "AAEC");
  const fakes::KrCall call = kr().calls_of("AesCryptoData").at(0);
  EXPECT_THAT(call.texts, ElementsAre(bytes("p\0", 2), kKey,
                                      bytes("\0\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"
                                            "\x0d\x0e\x0f",
                                            16)));
  // Data length, key length and direction. The IV has no length here, which is why the wrapper
  // insists on 16 bytes beforehand.
  EXPECT_THAT(call.numbers, ElementsAre(2, 3, 3));
}

TEST_F(CipherTest, AesCryptoDataDecryptsBase64IntoRawBytes) {
  kr().script("AesCryptoData", answer(0, bytes("x\0y", 3)));
  std::string result;
  // The text is read up to the NUL, so AAEC alone is decoded and the four characters after it are
  // ignored.
  ASSERT_EQ(AesCryptoData(kId, bytes("AAEC\0AAAA", 9), kKey, kIv16, result, 0), 0);
  EXPECT_EQ(result, bytes("x\0y", 3));
  const fakes::KrCall call = kr().calls_of("AesCryptoData").at(0);
  EXPECT_EQ(call.texts.at(0), bytes("\0\x01\x02", 3));
  EXPECT_EQ(call.numbers.at(2), 0);
}

// The placeholder is replaced by an empty string in both directions, so code 0 never leaves old
// content behind. AAEC is valid Base64, which the decrypting pass needs.
TEST_F(CipherTest, AesCryptoDataSuccessWithoutOutputGivesAnEmptyResult) {
  for (int encrypt : {1, 0}) {
    std::string result = kUntouched;
    EXPECT_EQ(AesCryptoData(kId, "AAEC", kKey, kIv16, result, encrypt), 0);
    EXPECT_EQ(result, "");
  }
}

// ---- Aes128Cbc ---------------------------------------------------------------------------

struct CbcCase {
  std::string name;
  // The caller's value; one case uses 9 to show that it reaches the engine as 1.
  int encrypt;
  std::string input;
  // Handed back by the fake as it stands, whatever the input was.
  std::string engine_output;
  std::string engine_input;  // what aes_128_cbc receives
  int direction;             // and in which direction
  std::string result;
};
std::ostream& operator<<(std::ostream& os, const CbcCase& c) { return os << c.name; }

class Aes128CbcTest : public FakeEngineTest, public ::testing::WithParamInterface<CbcCase> {};

TEST_P(Aes128CbcTest, AppliesTheLineRules) {
  const CbcCase& c = GetParam();
  kr().script("aes_128_cbc", answer(0, c.engine_output));
  std::string result = kUntouched;
  ASSERT_EQ(Aes128Cbc(c.input, "0123456789abcdef", "fedcba9876543210", result, c.encrypt), 0);
  EXPECT_EQ(result, c.result);
  const fakes::KrCall call = kr().calls_of("aes_128_cbc").at(0);
  EXPECT_THAT(call.texts, ElementsAre(c.engine_input, "0123456789abcdef", "fedcba9876543210"));
  // 1023 is the output limit given to the engine, followed by the direction.
  EXPECT_THAT(call.numbers, ElementsAre(1023, c.direction));
  EXPECT_EQ(kr().ops(), Ops{"aes_128_cbc"});  // no engine
  EXPECT_EQ(logged(), Lines{});
}

// Encryption removes one newline from the end of the output and leaves the others. Decryption adds
// one to the input, even to an empty one, and leaves the output's own newline alone. The result is
// read as a C string, so ab, NUL, cd comes back as ab.
INSTANTIATE_TEST_SUITE_P(
    Lines, Aes128CbcTest,
    ::testing::Values(
        CbcCase{"EncryptStripsTheTrailingNewline", 1, "plain", "QUJD\n", "plain", 1, "QUJD"},
        CbcCase{"EncryptStripsOnlyOneNewline", 9, "plain", "QUJD\n\n", "plain", 1, "QUJD\n"},
        CbcCase{"EncryptKeepsInnerNewlines", 1, "p", "QU\nJD", "p", 1, "QU\nJD"},
        CbcCase{"EncryptEmptyOutput", 1, "", "", "", 1, ""},
        CbcCase{"DecryptAppendsANewline", 0, "QUJD", "plain\n", "QUJD\n", 0, "plain\n"},
        CbcCase{"DecryptEmptyInput", 0, "", "x", "\n", 0, "x"},
        CbcCase{"ResultEndsAtTheFirstNul", 0, "QUJD", bytes("ab\0cd", 5), "QUJD\n", 0, "ab"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CipherTest, Aes128CbcPassesAFailureThroughSilently) {
  // The engine fails but still hands back bytes; they must not show up in the result.
  kr().script("aes_128_cbc", answer(11, std::string("partial")));
  std::string result = kUntouched;
  // One-character key and IV reach the engine, so the wrapper leaves their length to it.
  EXPECT_EQ(Aes128Cbc("QUJD", "k", "i", result, 0), 11);
  EXPECT_EQ(result, kUntouched);
  EXPECT_EQ(logged(), Lines{});
}

// An engine that claims more than the 1023 bytes it may write is refused rather than read
// beyond the buffer.
TEST_F(CipherTest, Aes128CbcRefusesALengthBeyondTheBuffer) {
  // One byte past the limit, far past it, and negative. The negative value matters because it
  // would become a huge size if converted to unsigned.
  for (int claimed : {1024, 5000, -1}) {
    fakes::KrScript lying = answer(0, std::string(1023, 'a'));
    // Overrides the reported length while the fake still supplies 1023 bytes.
    lying.out_length = claimed;
    kr().script("aes_128_cbc", lying);
    std::string result = kUntouched;
    EXPECT_EQ(Aes128Cbc("plain", "k", "i", result, 1), kCryptoBufferTooSmall) << claimed;
    EXPECT_EQ(result, kUntouched);
  }
  // Exactly 1023 is allowed, and as the text has no newline at its end, all of it is returned.
  fakes::KrScript full = answer(0, std::string(1023, 'a'));
  kr().script("aes_128_cbc", full);
  std::string result;
  EXPECT_EQ(Aes128Cbc("plain", "k", "i", result, 1), 0);
  EXPECT_EQ(result, std::string(1023, 'a'));
}

// ---- DgstSHA256, RsaSign, RsaVerify ------------------------------------------------------

TEST_F(CipherTest, DgstSHA256HashesEveryByteIntoA32ByteDigest) {
  // Differs from the fake's default digest, so a match proves that the scripted bytes were
  // returned.
  const std::string digest_bytes(32, '\x5a');
  kr().script("sha256", answer(0, digest_bytes));
  std::string digest;
  ASSERT_EQ(DgstSHA256(bytes("a\0b", 3), digest), 0);
  EXPECT_EQ(digest, digest_bytes);
  EXPECT_THAT(kr().calls_of("sha256").at(0).texts, ElementsAre(bytes("a\0b", 3)));
  // The length is 3, so the bytes after the NUL are hashed too.
  EXPECT_THAT(kr().calls_of("sha256").at(0).numbers, ElementsAre(3));
}

TEST_F(CipherTest, DgstSHA256FailureIsReportedAndLeavesTheDigest) {
  kr().script("sha256", answer(12));
  std::string digest = kUntouched;
  EXPECT_EQ(DgstSHA256("data", digest), 12);
  EXPECT_EQ(digest, kUntouched);
  // The message quotes the failed condition and leaves out the code 12, which the caller gets as
  // the return value.
  EXPECT_EQ(logged(), Lines{report("DgstSHA256", "ret == 0")});
}

// Two steps: the data is hashed, then the digest goes to the engine as Base64 text and not as raw
// bytes. The signature comes back raw and is encoded for the caller.
TEST_F(CipherTest, RsaSignSignsTheBase64DigestOfTheData) {
  kr().script("RsaSign", answer(0, bytes("\0\x01\x02", 3)));
  std::string signature;
  ASSERT_EQ(RsaSign(kId, bytes("doc\0", 4), signature), 0);
  EXPECT_EQ(signature, "AAEC");
  EXPECT_EQ(kr().calls_of("sha256").at(0).texts.at(0), bytes("doc\0", 4));
  // The fake's digest is the bytes 0, 1, ..., 31.
  const fakes::KrCall sign = kr().calls_of("RsaSign").at(0);
  EXPECT_THAT(sign.texts, ElementsAre("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="));
  // 32 digest bytes encode to 44 characters, and that text length is what the engine gets.
  EXPECT_THAT(sign.numbers, ElementsAre(44));
}

TEST_F(CipherTest, RsaSignStopsWhenTheDigestFails) {
  kr().script("sha256", answer(12));
  std::string signature = kUntouched;
  EXPECT_EQ(RsaSign(kId, "doc", signature), 12);
  EXPECT_EQ(signature, kUntouched);
  // The engine's signing call is never reached.
  EXPECT_EQ(kr().ops(), Ops{"sha256"});
  // Both layers report, the inner one first, so one failure leaves two lines.
  EXPECT_EQ(logged(), (Lines{report("DgstSHA256", "ret == 0"), report("RsaSign", "ret == 0")}));
}

TEST_F(CipherTest, RsaVerifyPassesTheDecodedSignatureAndBothTexts) {
  // The engine returns the content as Base64, which the wrapper decodes: /wAB becomes the bytes
  // ff, 00, 01.
  kr().script("RsaVerify", answer(0, std::string("/wAB")));
  std::string content;
  ASSERT_EQ(RsaVerify(kId, bytes("AAEC\0AAAA", 9), "cert", "digest", content), 0);
  EXPECT_EQ(content, bytes("\xff\0\x01", 3));
  const fakes::KrCall call = kr().calls_of("RsaVerify").at(0);
  // The signature is decoded up to its NUL, while the certificate and the expected digest are
  // handed over as the caller wrote them.
  EXPECT_THAT(call.texts, ElementsAre(bytes("\0\x01\x02", 3), "cert", "digest"));
  EXPECT_THAT(call.numbers, ElementsAre(3));
}

// ---- SecString, UnSecString --------------------------------------------------------------

TEST_F(CipherTest, SecureStringsPassThroughKrcrypto) {
  const std::string secret = bytes("pin\0code", 8);
  const orb::SecureString sealed = SecString(secret);
  // The secret survives whole, including the part after its zero byte.
  EXPECT_EQ(sealed.reveal(), secret);
  EXPECT_EQ(UnSecString(sealed), secret);
  // One engine call in each direction, in this order; reveal() adds none.
  EXPECT_EQ(kr().ops(), (Ops{"SecStringImpl", "UnSecStringImpl"}));
  EXPECT_EQ(kr().calls_of("SecStringImpl").at(0).texts.at(0), secret);
}

}  // namespace
}  // namespace ciphers_test
