// Data ciphers, digests, signatures and secure strings over the real engine, checked against
// standard vectors and OpenSSL itself.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "crypto/real_engine_fixture.h"
#include "mevhelp/base64.h"
#include "mevhelp/ciphers.h"
#include "support/openssl_reference.h"

namespace ciphers_test {
namespace {

using Ciphers = RealEngineTest;

// Runs the cipher, digest, signing and secure-string calls end to end. Plain data is sealed, then
// passed to the reverse call, often under another user's engine, and the outcome is compared with
// the input or with a reference result. Refusals are judged by the return code and by an output
// that must keep its earlier content. The parameterized suites repeat one body over key sizes or
// messages, and small helpers convert Base64 or damage one character of it. kData has zero bytes
// inside and at its end, so any step that stops at a NUL fails the comparison.
const std::string kData = bytes("plain\0text with\0zero bytes\0", 27);

std::string base64(const std::string& b) {
  return EncodeBase64(b.data(), static_cast<unsigned>(b.size())).str();
}

// The text's own length is room enough, since four characters decode to at most three bytes. len
// goes in as the capacity and comes back as the decoded size, which the resize then applies.
std::string unbase64(const std::string& text) {
  std::string b(text.size(), '\0');
  unsigned len = static_cast<unsigned>(b.size());
  DecodeBase64(text.c_str(), reinterpret_cast<unsigned char*>(b.data()), len);
  b.resize(len);
  return b;
}

// Flips one Base64 character into another valid one.
std::string tamper(std::string text, std::size_t at) {
  // An 'A' becomes 'B' and anything else becomes 'A', so the text always changes. An index on the
  // '=' padding would spoil the Base64 form instead of the data, and one past the end throws.
  text.at(at) = text[at] == 'A' ? 'B' : 'A';
  return text;
}

// ---- CryptoData family (AES-GCM in this engine) ------------------------------------------

class GcmKeySizeTest : public RealEngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(GcmKeySizeTest, StringFormsRoundTripEveryByte) {
  const std::string key(static_cast<std::size_t>(GetParam()), '\x07');
  std::string sealed, opened;
  ASSERT_EQ(CryptoDataBase64(kAlice, kData, key, sealed, 1), 0);
  // The std::string form reads sealed text up to the first NUL when it decrypts, so a NUL in here
  // would cut the data short.
  EXPECT_EQ(sealed.find('\0'), std::string::npos);
  // Any engine may open it: the key is all it takes.
  ASSERT_EQ(CryptoDataBase64(kBob, sealed, key, opened, 0), 0);
  EXPECT_EQ(opened, kData);

  TX::CStringT tx_sealed, tx_opened;
  ASSERT_EQ(CryptoDataBase64(kAlice, TX::CStringT(kData), key, tx_sealed, 1), 0);
  ASSERT_EQ(CryptoDataBase64(kAlice, tx_sealed, key, tx_opened, 0), 0);
  EXPECT_EQ(tx_opened.str(), kData);
}

// AES keys are 16, 24 or 32 bytes long, so these values cover all its key sizes.
INSTANTIATE_TEST_SUITE_P(KeySizes, GcmKeySizeTest, ::testing::Values(16, 24, 32));

// The data ciphers take no key material of the engine's: the least InitCrypto serves them.
TEST_F(Ciphers, AnEngineWithoutKeysServesTheDataCiphers) {
  constexpr int kBare = 77;
  ASSERT_EQ(InitCrypto(kBare, "", "", "", ""), 0);
  const std::string key(32, 'k');
  std::string sealed, opened;
  ASSERT_EQ(CryptoDataBase64(kBare, kData, key, sealed, 1), 0);
  ASSERT_EQ(CryptoDataBase64(kBare, sealed, key, opened, 0), 0);
  EXPECT_EQ(opened, kData);
  // AesCryptoData takes its IV as Base64 text, while the key is passed as raw bytes.
  const std::string iv = base64(std::string(16, 'i'));
  ASSERT_EQ(AesCryptoData(kBare, kData, key, iv, sealed, 1), 0);
  ASSERT_EQ(AesCryptoData(kBare, sealed, key, iv, opened, 0), 0);
  EXPECT_EQ(opened, kData);
}

TEST_F(Ciphers, CryptoDataBase64RefusesTamperedDataAndTheWrongKey) {
  const std::string key(32, 'k');
  std::string sealed;
  ASSERT_EQ(CryptoDataBase64(kAlice, kData, key, sealed, 1), 0);
  std::string opened = "untouched";
  // The 27 bytes seal to 55, which is 76 characters. Character 20 opens the sixth group of four
  // and holds the top six bits of byte 15.
  EXPECT_EQ(CryptoDataBase64(kAlice, tamper(sealed, 20), key, opened, 0), kKrDecryptFailed);
  EXPECT_EQ(CryptoDataBase64(kAlice, sealed, std::string(32, 'x'), opened, 0), kKrDecryptFailed);
  EXPECT_EQ(opened, "untouched");
  // One line for each failed decryption and none for the successful encryption. The extra
  // parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(messages(), (std::vector<std::string>{"@/pki/: CryptoData return 10",
                                                  "@/pki/: CryptoData return 10"}));
}

TEST_F(Ciphers, CryptoDataBase64EncryptFailureKeepsTheEarlierResult) {
  std::string sealed = "earlier";
  // Five bytes is not an AES key size, so the call fails, and the string the caller already holds
  // must survive it.
  EXPECT_EQ(CryptoDataBase64(kAlice, kData, std::string(5, 'k'), sealed, 1), kKrBadArgument);
  EXPECT_EQ(sealed, "earlier");
}

TEST_F(Ciphers, CryptoDataRoundTripsThroughCallerBuffersAndKeepsToTheirSize) {
  const std::string key(16, 'q');
  std::vector<unsigned char> input(kData.begin(), kData.end());
  // GCM adds no padding, so the size is exact: 27 + 12 + 16 = 55.
  const int sealed_size = static_cast<int>(input.size()) + 12 + 16;  // nonce + tag
  std::vector<unsigned char> sealed(static_cast<std::size_t>(sealed_size), 'u');

  // With 54 bytes of room the call must refuse outright: length stays 54 and every 'u' survives,
  // so no partial output reaches the caller.
  int length = sealed_size - 1;
  EXPECT_EQ(CryptoData(kAlice, input.data(), static_cast<int>(input.size()), key, sealed.data(),
                       length, true),
            kCryptoBufferTooSmall);
  EXPECT_EQ(length, sealed_size - 1);
  EXPECT_EQ(sealed, std::vector<unsigned char>(sealed.size(), 'u'));

  // length is the capacity on entry and the produced size after success. A buffer of exactly the
  // needed size has to be accepted.
  length = sealed_size;
  ASSERT_EQ(CryptoData(kAlice, input.data(), static_cast<int>(input.size()), key, sealed.data(),
                       length, true),
            0);
  EXPECT_EQ(length, sealed_size);

  std::vector<unsigned char> opened(64);
  int opened_length = 64;
  ASSERT_EQ(CryptoData(kBob, sealed.data(), length, key, opened.data(), opened_length, false), 0);
  // opened_length comes back as 27, and the rest of the 64 bytes is not part of the result.
  EXPECT_EQ(std::string(opened.begin(), opened.begin() + opened_length), kData);

  // A single flipped bit is enough for the GCM tag check to fail. opened_length is set again
  // because the earlier success replaced it.
  sealed[15] ^= 1;
  opened_length = 64;
  EXPECT_EQ(CryptoData(kBob, sealed.data(), length, key, opened.data(), opened_length, false),
            kKrDecryptFailed);
  EXPECT_EQ(opened_length, 64);
}

// ---- AesCryptoData (AES-CBC) -------------------------------------------------------------

class CbcKeySizeTest : public RealEngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(CbcKeySizeTest, RoundTripsAndMatchesOpenSsl) {
  const std::string key(static_cast<std::size_t>(GetParam()), '\x11');
  // The IV begins and ends with a zero byte, so dropping either one would change the cipher text
  // or get the IV refused.
  const std::string iv = bytes("\0\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\0", 16);
  const std::string iv_text = base64(iv);
  std::string sealed, opened;
  ASSERT_EQ(AesCryptoData(kAlice, kData, key, iv_text, sealed, 1), 0);
  // With key and IV fixed, CBC gives the same output each time and can be compared exactly: 27
  // bytes are padded to 32, which encode to 44 characters.
  EXPECT_EQ(sealed, base64(testing_pki::aes_cbc(key, iv, kData, true)));
  ASSERT_EQ(AesCryptoData(kBob, sealed, key, iv_text, opened, 0), 0);
  EXPECT_EQ(opened, kData);
}

INSTANTIATE_TEST_SUITE_P(KeySizes, CbcKeySizeTest, ::testing::Values(16, 24, 32));

TEST_F(Ciphers, AesCryptoDataRoundTripsEmptyData) {
  const std::string key(32, 'k'), iv_text = base64(std::string(16, 'i'));
  std::string sealed, opened = "untouched";
  ASSERT_EQ(AesCryptoData(kAlice, "", key, iv_text, sealed, 1), 0);
  // The 16 bytes of padding encode to 24 Base64 characters.
  EXPECT_EQ(sealed.size(), 24u);  // one block of padding
  ASSERT_EQ(AesCryptoData(kAlice, sealed, key, iv_text, opened, 0), 0);
  // The placeholder must be gone: an empty plain text is a real result, unlike a refusal, which
  // leaves the string alone.
  EXPECT_EQ(opened, "");
}

// CBC carries no tag, so a wrong key shows up through the padding alone, and a few wrong keys
// would pass that check. The fixed key, IV and text keep the outcome the same on each run.
TEST_F(Ciphers, AesCryptoDataRefusesCipherTextThatIsNotWholeBlocksOrBadlyPadded) {
  const std::string key(32, 'k'), iv = std::string(16, 'i');
  const std::string iv_text = base64(iv);
  std::string sealed;
  ASSERT_EQ(AesCryptoData(kAlice, "sixteen bytes!!!", key, iv_text, sealed, 1), 0);
  // Sixteen bytes fill one block, so padding adds a second. Cutting the raw text to 31 bytes
  // breaks the whole-block rule while its Base64 stays well formed.
  const std::string raw = testing_pki::aes_cbc(key, iv, "sixteen bytes!!!", true);
  ASSERT_EQ(raw.size(), 32u);

  std::string opened = "untouched";
  EXPECT_NE(AesCryptoData(kAlice, base64(raw.substr(0, 31)), key, iv_text, opened, 0), 0);
  // The wrong key leaves a last block whose padding does not check out.
  EXPECT_NE(AesCryptoData(kAlice, sealed, std::string(32, 'w'), iv_text, opened, 0), 0);
  EXPECT_EQ(opened, "untouched");
}

TEST_F(Ciphers, AesCryptoDataRefusesAnIvOfOtherThan16Bytes) {
  std::string sealed = "untouched";
  EXPECT_EQ(
      AesCryptoData(kAlice, kData, std::string(16, 'k'), base64(std::string(15, 'i')), sealed, 1),
      kCryptoBadArgument);
  EXPECT_EQ(sealed, "untouched");
}

// ---- Aes128Cbc ---------------------------------------------------------------------------

const std::string kCbcKey = "0123456789abcdef-and-more";  // the first 16 bytes count
// Aes128Cbc takes the IV as 16 raw characters, not as Base64.
const std::string kCbcIv = "fedcba9876543210";

TEST_F(Ciphers, Aes128CbcEncryptsToOneLineOfBase64WithoutItsNewline) {
  std::string sealed;
  ASSERT_EQ(Aes128Cbc("hello, bob", kCbcKey, kCbcIv, sealed, 1), 0);
  EXPECT_EQ(sealed,
            base64(testing_pki::aes_cbc(kCbcKey.substr(0, 16), kCbcIv, "hello, bob", true)));
  EXPECT_EQ(sealed.find('\n'), std::string::npos);

  std::string opened;
  ASSERT_EQ(Aes128Cbc(sealed, kCbcKey, kCbcIv, opened, 0), 0);
  EXPECT_EQ(opened, "hello, bob");
}

TEST_F(Ciphers, Aes128CbcKeepsNewlinesOfThePlainText) {
  std::string sealed, opened;
  ASSERT_EQ(Aes128Cbc("two\nlines\n", kCbcKey, kCbcIv, sealed, 1), 0);
  ASSERT_EQ(Aes128Cbc(sealed, kCbcKey, kCbcIv, opened, 0), 0);
  EXPECT_EQ(opened, "two\nlines\n");
  // Input that already ends its line decrypts the same.
  ASSERT_EQ(Aes128Cbc(sealed + "\n", kCbcKey, kCbcIv, opened, 0), 0);
  EXPECT_EQ(opened, "two\nlines\n");
}

// The limit covers the Base64 text with its newline. 751 plain bytes is the most that fits: 752
// would be padded to 768, which already encode to 1024 characters.
TEST_F(Ciphers, Aes128CbcFillsAtMost1023Bytes) {
  // 750 plain bytes: 752 cipher bytes, 1004 Base64 characters and the "\n" fit.
  const std::string fits(750, 'f');
  std::string sealed, opened;
  ASSERT_EQ(Aes128Cbc(fits, kCbcKey, kCbcIv, sealed, 1), 0);
  // The newline that counted towards the limit is no longer in the result.
  EXPECT_EQ(sealed.size(), 1004u);
  ASSERT_EQ(Aes128Cbc(sealed, kCbcKey, kCbcIv, opened, 0), 0);
  EXPECT_EQ(opened, fits);
  // 780 plain bytes would need 1041: the engine refuses, and the result stays.
  std::string result = "untouched";
  EXPECT_EQ(Aes128Cbc(std::string(780, 'x'), kCbcKey, kCbcIv, result, 1), kKrOutputTooLarge);
  EXPECT_EQ(result, "untouched");
}

TEST_F(Ciphers, Aes128CbcRefusesShortKeysAndTamperedText) {
  std::string result = "untouched";
  EXPECT_EQ(Aes128Cbc("hello", "short", kCbcIv, result, 1), kKrBadArgument);
  std::string sealed;
  ASSERT_EQ(Aes128Cbc("hello", kCbcKey, kCbcIv, sealed, 1), 0);
  // This key differs from kCbcKey only in byte 16, the last one that counts.
  EXPECT_NE(Aes128Cbc(sealed, "0123456789abcdeX", kCbcIv, result, 0), 0);
  EXPECT_NE(Aes128Cbc("not base64!", kCbcKey, kCbcIv, result, 0), 0);
  EXPECT_EQ(result, "untouched");
}

// ---- DgstSHA256 --------------------------------------------------------------------------

struct DigestCase {
  // Becomes part of the GoogleTest test name, so it must be unique and made of letters, digits or
  // underscores.
  std::string name;
  std::string message;
  // 64 lower-case hex digits for the 32 raw bytes.
  std::string digest_hex;
};
// GoogleTest prints a case through this operator, so a failure shows the short name and not a dump
// of the object.
std::ostream& operator<<(std::ostream& os, const DigestCase& c) { return os << c.name; }

class DigestVectorTest : public RealEngineTest, public ::testing::WithParamInterface<DigestCase> {};

TEST_P(DigestVectorTest, MatchesTheKnownDigest) {
  std::string digest;
  ASSERT_EQ(DgstSHA256(GetParam().message, digest), 0);
  EXPECT_EQ(testing_pki::hex(digest), GetParam().digest_hex);
}

// TwoBlocks has 56 bytes: the padding needs at least 9 more, and 65 exceeds the 64-byte block, so
// a second block is hashed. OneZeroByte must differ from Empty, which holds only if the length is
// taken from the string and not from a NUL.
INSTANTIATE_TEST_SUITE_P(
    Fips180, DigestVectorTest,
    ::testing::Values(
        DigestCase{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"Abc", "abc",
                   "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestCase{"MillionA", std::string(1000000, 'a'),
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        DigestCase{"OneZeroByte", std::string(1, '\0'),
                   "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d"}),
    [](const auto& info) { return info.param.name; });

// ---- RsaSign, RsaVerify ------------------------------------------------------------------

TEST_F(Ciphers, AlicesSignatureVerifiesWithBobsEngineAndWithOpenSsl) {
  std::string signature, content, digest;
  ASSERT_EQ(RsaSign(kAlice, kData, signature), 0);
  // RsaSign returns Base64, while OpenSSL checks the raw signature, hence the decoding.
  EXPECT_TRUE(testing_pki::verify_digest(pki().alice_crt, testing_pki::sha256_of(kData),
                                         unbase64(signature)));

  // The empty fourth argument gives no digest to compare, so the caller has to compare content
  // with its own digest, as the next lines do.
  ASSERT_EQ(RsaVerify(kBob, signature, pki().alice_crt, "", content), 0);
  ASSERT_EQ(DgstSHA256(kData, digest), 0);
  EXPECT_EQ(content, digest);  // the signed digest, raw
  // With the expected digest given, the engine compares it too.
  EXPECT_EQ(RsaVerify(kBob, signature, pki().alice_crt, base64(digest), content), 0);
}

TEST_F(Ciphers, ForgedOrMisattributedSignaturesAreRefused) {
  std::string signature, other_digest;
  ASSERT_EQ(RsaSign(kAlice, kData, signature), 0);
  ASSERT_EQ(DgstSHA256("another document", other_digest), 0);

  std::string content = "untouched";
  // Character 30 carries bits of signature bytes 22 and 23, so the text still decodes but the
  // signature is wrong.
  EXPECT_EQ(RsaVerify(kBob, tamper(signature, 30), pki().alice_crt, "", content), kKrBadSignature);
  EXPECT_EQ(RsaVerify(kBob, signature, pki().bob_crt, "", content), kKrBadSignature);
  // The signature itself is valid here. The refusal comes from the expected digest, which belongs
  // to another document.
  EXPECT_EQ(RsaVerify(kBob, signature, pki().alice_crt, base64(other_digest), content),
            kKrBadSignature);
  // An untrusted certificate has its own code, so a caller can tell it from a signature that does
  // not match.
  EXPECT_EQ(RsaVerify(kBob, signature, pki().mallory_crt, "", content), kKrNotTrusted);
  EXPECT_EQ(content, "untouched");
  // One message for each of the four refusals; signing and hashing added none.
  EXPECT_EQ(messages().size(), 4u);
}

// ---- SecString, UnSecString --------------------------------------------------------------

TEST_F(Ciphers, SecureStringsRoundTrip) {
  // The zero byte in the middle shows that the secret is carried by length, not as a C string.
  const std::string secret = bytes("pass\0phrase", 11);
  EXPECT_EQ(UnSecString(SecString(secret)), secret);
  EXPECT_TRUE(UnSecString(SecString("")).empty());
}

}  // namespace
}  // namespace ciphers_test
