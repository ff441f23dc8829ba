// Randomised checks: the encoder against the system's (OpenSSL's EVP_EncodeBlock, crypt32's on
// Windows) and back through the decoder on thousands of lengths, and every path of the engine
// (scalar, SSSE3, AVX2, the one chosen at run time) against the decoding rules on texts full of
// padding, line breaks and bytes outside the alphabet, with capacities large and short.
#include <gtest/gtest.h>
#include <mevhelp/base64.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "crypto/base64/base64_codec.h"
#include "crypto/base64/reference_encoder.h"

namespace {

namespace b64 = mevhelp::base64;

std::string random_bytes(std::mt19937& rng, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

TEST(Base64RoundTrip, MatchesTheSystemsEncoderAndDecodesBack) {
  std::mt19937 rng(20261222);
  for (std::size_t n = 0; n < 3000; ++n) {
    const std::string data = random_bytes(rng, n);
    const std::string reference = base64_test::reference_encode(data);
    const TX::CStringT text = EncodeBase64(data.data(), static_cast<unsigned>(n));
    ASSERT_EQ(text.str(), reference) << "length " << n;

    std::vector<unsigned char> out(text.size() + 1, 0xA5);  // as long as the text, as callers do
    unsigned len = static_cast<unsigned>(text.size());
    ASSERT_EQ(DecodeBase64(text.c_str(), out.data(), len), 1);
    ASSERT_EQ(len, n) << "length " << n;
    ASSERT_EQ(std::string(out.begin(), out.begin() + n), data) << "length " << n;
    for (std::size_t i = n; i < text.size(); ++i) ASSERT_EQ(out[i], 0) << "length " << n;
    ASSERT_EQ(out[text.size()], 0xA5) << "length " << n;
  }
}

// Text drawn mostly from the alphabet, with '=', line breaks, NUL and high bytes mixed in at
// the given rate (per 1000 characters).
std::string random_text(std::mt19937& rng, std::size_t n, unsigned odd_per_mille) {
  static const std::string kOdd = std::string("=\n\r \0\x80\xFF-_", 10);
  std::string s(n, 'A');
  for (char& c : s) {
    c = rng() % 1000 < odd_per_mille ? kOdd[rng() % kOdd.size()] : b64::kAlphabet[rng() % 64];
  }
  return s;
}

// The decoding rules written out plainly, one group at a time: three bytes, then the padding
// test; a group only when its bytes fit, and its zero bytes cut at the capacity.
std::size_t model_decode(const std::string& text, std::uint8_t* out, std::size_t cap) {
  std::size_t pos = 0;
  for (std::size_t g = 0; g < text.size() / 4; ++g) {
    const char* c = text.data() + 4 * g;
    unsigned s[4];
    for (int i = 0; i < 4; ++i) {
      const char* at = std::strchr(b64::kAlphabet, c[i]);
      s[i] = c[i] != '\0' && at != nullptr ? static_cast<unsigned>(at - b64::kAlphabet) : 0;
    }
    std::uint8_t bytes[3] = {static_cast<std::uint8_t>(s[0] << 2 | s[1] >> 4),
                             static_cast<std::uint8_t>(s[1] << 4 | s[2] >> 2),
                             static_cast<std::uint8_t>(s[2] << 6 | s[3])};
    std::size_t n = 3;
    if (c[2] == '=') {
      bytes[1] = bytes[2] = 0;
      n = 1;
    } else if (c[3] == '=') {
      bytes[2] = 0;
      n = 2;
    }
    if (cap - pos < n) break;
    for (std::size_t i = 0; i < 3 && pos + i < cap; ++i) out[pos + i] = bytes[i];
    pos += n;
  }
  return pos;
}

using DecodeFn = std::size_t (*)(const char*, std::size_t, std::uint8_t*, std::size_t);
using EncodeFn = std::size_t (*)(const std::uint8_t*, std::size_t, char*, std::size_t);

struct Path {
  const char* name;
  EncodeFn encode;
  DecodeFn decode;
  bool (*available)();
  friend std::ostream& operator<<(std::ostream& out, const Path& p) { return out << p.name; }
};

bool always() { return true; }

class EachPath : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    if (!GetParam().available()) GTEST_SKIP() << GetParam().name << " not on this processor";
  }
};

TEST_P(EachPath, EncodesWholeGroupsWithinEveryCapacity) {
  std::mt19937 rng(7);
  for (std::size_t n = 0; n < 1200; ++n) {
    const std::string data = random_bytes(rng, n);
    const auto* in = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::string full = EncodeBase64(data.data(), static_cast<unsigned>(n));
    for (std::size_t cap : {full.size() + 4, full.size(), std::size_t(rng() % (full.size() + 1))}) {
      std::string out(cap + 8, '\xA5');
      const std::size_t fit = std::min(cap / 4 * 4, full.size());
      ASSERT_EQ(GetParam().encode(in, n, out.data(), cap), fit) << n << " cap " << cap;
      ASSERT_EQ(out, full.substr(0, fit) + std::string(cap + 8 - fit, '\xA5'))
          << n << " cap " << cap;
    }
  }
}

TEST_P(EachPath, DecodesAsTheRulesSayWhateverTheText) {
  std::mt19937 rng(11);
  for (unsigned odd : {0u, 2u, 30u, 300u}) {
    for (std::size_t n = 0; n < 1200; ++n) {
      const std::string text = random_text(rng, n, odd);
      const std::size_t full = n / 4 * 3;
      for (std::size_t cap : {full + 3, full, std::size_t(rng() % (full + 1))}) {
        std::vector<std::uint8_t> model(cap + 8, 0xA5);
        std::vector<std::uint8_t> ours(cap + 8, 0xA5);
        ASSERT_EQ(GetParam().decode(text.data(), n, ours.data(), cap),
                  model_decode(text, model.data(), cap))
            << "odd " << odd << " length " << n << " capacity " << cap;
        ASSERT_EQ(ours, model) << "odd " << odd << " length " << n << " capacity " << cap;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EachPath,
    ::testing::Values(Path{"scalar", b64::encode_scalar, b64::decode_scalar, always},
                      Path{"ssse3", b64::encode_ssse3, b64::decode_ssse3, b64::ssse3_available},
                      Path{"avx2", b64::encode_avx2, b64::decode_avx2, b64::avx2_available},
                      Path{"chosen", b64::encode, b64::decode, always}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
