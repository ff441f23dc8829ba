// Inputs longer than the engine's 32-bit lengths can say, against the fake engine: each
// wrapper refuses them with kCryptoBadArgument and one line, and never hands the engine a cut
// length (4 GiB + 5 bytes once became 5, and 2 GiB a negative length).
//
// The inputs are strings of 2 GiB and more whose memory is never written: a large allocation
// comes from fresh pages, which the system backs only when they are written, so the cases
// need almost no memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "crypto/byte_strings.h"
#include "crypto/fake_engine_fixture.h"
#include "mevhelp/ciphers.h"
#include "mevhelp/keystore.h"
#include "mevhelp/session_keys.h"
#include "support/temp_home.h"

namespace ciphers_test {
namespace {

constexpr std::size_t kGiB = std::size_t{1} << 30;
constexpr std::size_t k4GiBPlus5 = 4 * kGiB + 5;   // a plain 32-bit cast leaves 5
constexpr std::size_t k2GiB = 2 * kGiB;            // a plain cast to int is negative
constexpr std::size_t k1Point5GiB = 3 * kGiB / 2;  // fits, but its Base64 text does not

// One unwritten buffer serves every case: reserved once for the largest size, then set to
// each case's size without writing its bytes (only the first few and the terminator).
const std::string& input_of_size(std::size_t size) {
  static std::string input = [] {
    std::string s;
    s.reserve(k4GiBPlus5);
    return s;
  }();
  input.resize_and_overwrite(size, [](char* p, std::size_t n) {
    for (std::size_t i = 0; i < 16; ++i) p[i] = 'x';
    return n;
  });
  return input;
}

const std::string kIv16 = "AAECAwQFBgcICQoLDA0ODw==";  // bytes 0..15

struct OversizedCase {
  const char* name;
  std::size_t size;
  const char* function;  // named by the refusal line
  // Calls the wrapper with the input and checks that its output is untouched.
  std::function<int(const std::string& input)> call;
  // The line that follows the refusal, when the wrapper reports its own failure too.
  const char* then = nullptr;
};
std::ostream& operator<<(std::ostream& os, const OversizedCase& c) { return os << c.name; }

class OversizedInputTest : public FakeEngineTest,
                           public ::testing::WithParamInterface<OversizedCase> {};

TEST_P(OversizedInputTest, IsRefusedWithALineAndNeverReachesTheEngine) {
  const OversizedCase& c = GetParam();
  const std::string& input = input_of_size(c.size);
  ASSERT_EQ(input.size(), c.size);

  EXPECT_EQ(c.call(input), kCryptoBadArgument);
  EXPECT_EQ(kr().ops(), Ops{});
  Lines expected = {"@/pki/: " + std::string(c.function) + " refused an input of " +
                    std::to_string(c.size) + " bytes: the engine takes at most 2147483647"};
  if (c.then != nullptr) expected.push_back(c.then);
  EXPECT_EQ(logged(), expected);
}

template <class Fn>
OversizedCase each(const char* name, std::size_t size, const char* function, Fn fn,
                   const char* then = nullptr) {
  return OversizedCase{name, size, function, fn, then};
}

// An output that must stay as it was.
struct Kept {
  std::string value = "kept";
  ~Kept() { EXPECT_EQ(value, "kept"); }
};

int digest(const std::string& in) {
  Kept out;
  return DgstSHA256(in, out.value);
}
int sign(const std::string& in) {
  Kept out;
  return RsaSign(kId, in, out.value);
}
int seal_base64(const std::string& in) {
  Kept out;
  return CryptoDataBase64(kId, in, std::string(32, 'k'), out.value, 1);
}
int seal_with_key(const std::string& key) {
  unsigned char input[4] = {1, 2, 3, 4};
  unsigned char output[8] = {};
  int length = sizeof output;
  const int code = CryptoData(kId, input, 4, key, output, length, true);
  EXPECT_EQ(length, 8);
  return code;
}
int aes(const std::string& in) {
  Kept out;
  return AesCryptoData(kId, in, std::string(32, 'k'), kIv16, out.value, 1);
}
int wrap(const std::string& in) {
  Kept out;
  return EncryptSessionKey(kId, in, "", out.value);
}
int unwrap(const std::string& in) {
  Kept out;
  return DecryptSessionKey(kId, std::string("alice"), in, out.value);
}
int rsa_wrap(const std::string& in) {
  Kept out;
  return RsaEncryptSessionKey(kId, in, "cert", "bob", out.value);
}

const std::string kRetAssert = "@assert: lumcrypto(N):  RsaSign, ASSERT(ret == 0) failed!";

INSTANTIATE_TEST_SUITE_P(
    Wrappers, OversizedInputTest,
    ::testing::Values(each("DgstSHA256_4GiB", k4GiBPlus5, "DgstSHA256", digest),
                      each("DgstSHA256_2GiB", k2GiB, "DgstSHA256", digest),
                      each("RsaSign_4GiB", k4GiBPlus5, "DgstSHA256", sign, kRetAssert.c_str()),
                      each("CryptoDataBase64_4GiB", k4GiBPlus5, "CryptoDataBase64", seal_base64),
                      each("CryptoDataBase64_2GiB", k2GiB, "CryptoDataBase64", seal_base64),
                      each("CryptoDataKey_4GiB", k4GiBPlus5, "CryptoData", seal_with_key),
                      each("AesCryptoData_4GiB", k4GiBPlus5, "AesCryptoData", aes),
                      each("AesCryptoData_2GiB", k2GiB, "AesCryptoData", aes),
                      each("EncryptSessionKey_4GiB", k4GiBPlus5, "EncryptSessionKey", wrap),
                      each("DecryptSessionKey_4GiB", k4GiBPlus5, "DecryptSessionKey", unwrap),
                      each("RsaEncryptSessionKey_4GiB", k4GiBPlus5, "RsaEncryptSessionKey",
                           rsa_wrap),
                      each("RsaEncryptSessionKeyWhoseTextIsTooLong", k1Point5GiB,
                           "RsaEncryptSessionKey", rsa_wrap)),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakeEngineTest, SaveKeyStoreRefusesAnOversizedFileWithALine) {
  testing_files::TempHome home;
  EXPECT_EQ(SaveKeyStore("alice", "", "key", input_of_size(k4GiBPlus5)), 0);
  EXPECT_EQ(kr().calls_of("SaveToFile").size(), 0u);
  const auto lines = fakes::OrbLog::instance().lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, "@/pki/: SaveKeyStore cannot write " + home.cert_folder() +
                                  "alice.crt: 4294967301 bytes are more than a store file takes");
}

TEST(EngineSizeTest, TakesEverySizeAnIntCanSayAndNothingMore) {
  struct Case {
    std::size_t size;
    bool fits;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{INT_MAX, true},
                       Case{std::size_t{INT_MAX} + 1, false}, Case{k4GiBPlus5, false}}) {
    SCOPED_TRACE(c.size);
    const std::optional<int> length = mevhelp::crypto::engine_size(c.size);
    ASSERT_EQ(length.has_value(), c.fits);
    if (c.fits) {
      EXPECT_EQ(static_cast<std::size_t>(*length), c.size);
    }
  }
}

}  // namespace
}  // namespace ciphers_test
