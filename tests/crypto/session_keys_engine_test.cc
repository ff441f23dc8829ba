// Session keys over the real engine: a key travels from alice to bob in both wrappings.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "crypto/real_engine_fixture.h"
#include "mevhelp/session_keys.h"

namespace ciphers_test {
namespace {

using SessionKeyExchange = RealEngineTest;

// One parameter of the suites below: name becomes the test's suffix, key the 32 bytes to carry.
struct KeyCase {
  std::string name;
  std::string key;
};
// gtest prints a parameter through this, so a failure shows the case name instead of raw key
// bytes.
std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }

// Keys where a zero byte would cut or shorten the value if any step treated it as C text. The
// length 32 is given explicitly because a literal read as text ends at its first zero byte.
const KeyCase kKeys[] = {
    {"AllZero", std::string(32, '\0')},
    {"LeadingZero", bytes("\0abcdefghijklmnopqrstuvwxyz01234", 32)},
    {"TrailingZero", bytes("abcdefghijklmnopqrstuvwxyz01234\0", 32)},
    {"ZerosInside", bytes("ab\0\0cd\0efghijklmnop\0qrstuvwxyz\0", 32)},
};

class ZeroByteKeyTest : public RealEngineTest, public ::testing::WithParamInterface<KeyCase> {};

// ASSERT on both steps stops the test at the call that failed, so the comparison runs only on a
// key that was really unwrapped.
TEST_P(ZeroByteKeyTest, SurvivesTheEngineWrapping) {
  const std::string& key = GetParam().key;
  std::string wrapped, received;
  ASSERT_EQ(EncryptSessionKey(kAlice, key, pki().bob_crt, wrapped), 0);
  ASSERT_EQ(DecryptSessionKey(kBob, std::string("bob"), wrapped, received), 0);
  EXPECT_EQ(received, key);
}

// The same round trip through the Rsa pair. Here the wrapping also takes the name expected in the
// peer's certificate, while unwrapping takes none.
TEST_P(ZeroByteKeyTest, SurvivesTheRsaWrapping) {
  const std::string& key = GetParam().key;
  std::string wrapped, received;
  ASSERT_EQ(RsaEncryptSessionKey(kAlice, key, pki().bob_crt, "bob", wrapped), 0);
  ASSERT_EQ(RsaDecryptSessionKey(kBob, wrapped, received), 0);
  EXPECT_EQ(received, key);
}

INSTANTIATE_TEST_SUITE_P(Keys, ZeroByteKeyTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return info.param.name; });

// Two random 32-byte values coincide with a chance of about 1 in 2^256, so equality means the
// bytes are not fresh.
TEST_F(SessionKeyExchange, CreatedKeysAre32FreshBytes) {
  std::string a, b;
  ASSERT_EQ(CreateSessionKey(a), 0);
  ASSERT_EQ(CreateSessionKey(b), 0);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(b.size(), 32u);
  EXPECT_NE(a, b);
}

TEST_F(SessionKeyExchange, ACreatedKeyTravelsToBobThroughTheTxForm) {
  std::string key, wrapped, received;
  ASSERT_EQ(CreateSessionKey(key), 0);
  ASSERT_EQ(EncryptSessionKey(kAlice, key, pki().bob_crt, wrapped), 0);
  ASSERT_EQ(DecryptSessionKey(kBob, TX::CStringT("BOB"), wrapped, received), 0);  // any case
  EXPECT_EQ(received, key);
}

// Both refusals must leave the output alone, so one sentinel is shared by the two calls and
// checked once after them.
TEST_F(SessionKeyExchange, OnlyTheAddresseeCanUnwrap) {
  std::string key, wrapped;
  ASSERT_EQ(CreateSessionKey(key), 0);
  ASSERT_EQ(EncryptSessionKey(kAlice, key, pki().bob_crt, wrapped), 0);

  std::string received = "untouched";
  // alice holds the wrong private key.
  EXPECT_EQ(DecryptSessionKey(kAlice, std::string("alice"), wrapped, received), kKrDecryptFailed);
  // bob's engine refuses a name that is not its user's.
  EXPECT_EQ(DecryptSessionKey(kBob, std::string("mallory"), wrapped, received), kKrWrongName);
  EXPECT_EQ(received, "untouched");
  // One line is logged for each refused call, in call order: 10 is alice's kKrDecryptFailed, 9 is
  // the kKrWrongName for mallory.
  EXPECT_EQ(messages(), (std::vector<std::string>{"@/pki/: DecryptSessionKey return 10",
                                                  "@/pki/: DecryptSessionKey return 9"}));
}

// Wrapping accepts a 16-byte key; the length is judged on unwrapping. The engine itself succeeds
// there, so nothing is logged and only the return code tells the caller.
TEST_F(SessionKeyExchange, AnUnwrappedKeyOfAnotherLengthIsRefusedWith50001) {
  std::string wrapped, received = "untouched";
  ASSERT_EQ(EncryptSessionKey(kAlice, std::string(16, 'k'), pki().bob_crt, wrapped), 0);
  EXPECT_EQ(DecryptSessionKey(kBob, std::string("bob"), wrapped, received), kCryptoEngineError);
  EXPECT_EQ(received, "untouched");
  EXPECT_EQ(messages(), std::vector<std::string>{});
}

// Bob's certificate is refused for not matching carol. Mallory's is passed with an empty name and
// is still refused, for its lack of trust.
TEST_F(SessionKeyExchange, TheRsaWrappingChecksThePeersCertificate) {
  std::string key, wrapped = "untouched";
  ASSERT_EQ(CreateSessionKey(key), 0);
  EXPECT_EQ(RsaEncryptSessionKey(kAlice, key, pki().bob_crt, "carol", wrapped), kKrWrongName);
  EXPECT_EQ(RsaEncryptSessionKey(kAlice, key, pki().mallory_crt, "", wrapped), kKrNotTrusted);
  EXPECT_EQ(wrapped, "untouched");
  // ASSERT, because the next check indexes the first message.
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_NE(messages()[0].find("RsaEncryptSessionKey, ASSERT(ret == 0) failed!"),
            std::string::npos);
}

TEST_F(SessionKeyExchange, TamperedRsaWrappedKeysAreRefused) {
  std::string key, wrapped;
  ASSERT_EQ(CreateSessionKey(key), 0);
  ASSERT_EQ(RsaEncryptSessionKey(kAlice, key, pki().bob_crt, "bob", wrapped), 0);
  std::string tampered = wrapped;
  // The replacement stays within the Base64 alphabet and always differs from the old character, so
  // the text still decodes but to other bytes. Character 10 lies in the third group of four (8 to
  // 11), which holds decoded bytes 6 to 8.
  tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
  std::string received = "untouched";
  EXPECT_EQ(RsaDecryptSessionKey(kBob, tampered, received), kKrDecryptFailed);
  // A truncated text (one group less) is refused too.
  EXPECT_NE(RsaDecryptSessionKey(kBob, wrapped.substr(0, wrapped.size() - 4), received), 0);
  EXPECT_EQ(received, "untouched");
}

}  // namespace
}  // namespace ciphers_test
