// Randomised checks: the encoder against OpenSSL's EVP_EncodeBlock and back through the
// decoder on thousands of lengths, and the processor-chosen (vector) routines against the
// scalar reference on texts full of padding, line breaks and bytes outside the alphabet.
#include <gtest/gtest.h>
#include <mevhelp/base64.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "crypto/base64_codec.h"

namespace {

namespace b64 = mevhelp::base64;

// Takes one 32-bit draw per byte and keeps its low eight bits, so the contents depend only on the
// generator's state.
std::string random_bytes(std::mt19937& rng, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

TEST(Base64RoundTrip, MatchesOpenSslAndDecodesBack) {
  std::mt19937 rng(20261222);
  for (std::size_t n = 0; n < 3000; ++n) {
    const std::string data = random_bytes(rng, n);
    // EVP_EncodeBlock ends its text with a NUL, which takes the extra character; the returned
    // length leaves it out, so the resize below drops it.
    std::string reference(b64::encoded_size(n) + 1, '\0');
    const int ref_len =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(reference.data()),
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(n));
    reference.resize(ref_len);
    const TX::CStringT text = EncodeBase64(data.data(), static_cast<unsigned>(n));
    ASSERT_EQ(text.str(), reference) << "length " << n;

    // For n = 1 the text has 4 characters and this buffer 5 bytes: the decoder must set the first,
    // zero the next three and leave the last at 0xA5.
    std::vector<unsigned char> out(text.size() + 1, 0xA5);  // as long as the text, as callers do
    // Goes in as the capacity and comes back as the number of decoded bytes.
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
  // The explicit length keeps the NUL inside the literal from ending the string.
  static const std::string kOdd = std::string("=\n\r \0\x80\xFF-_", 10);
  std::string s(n, 'A');
  for (char& c : s) {
    c = rng() % 1000 < odd_per_mille ? kOdd[rng() % kOdd.size()] : b64::kAlphabet[rng() % 64];
  }
  return s;
}

class VectorPath : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so the AVX2 routines are not called on a
  // processor without them.
  void SetUp() override {
    if (!b64::avx2_available()) GTEST_SKIP() << "no AVX2 on this processor";
  }
};

TEST_F(VectorPath, EncodesAsTheScalarPathForEveryLengthAndCapacity) {
  std::mt19937 rng(7);
  for (std::size_t n = 0; n < 1200; ++n) {
    const std::string data = random_bytes(rng, n);
    const auto* in = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::size_t full = b64::encoded_size(n);
    // Roomy, exact, one short and random capacities. For n = 0 nothing is subtracted, since an
    // unsigned 0 - 1 would wrap to a huge capacity.
    for (std::size_t cap :
         {full + 4, full, full - (full ? 1 : 0), std::size_t(rng() % (full + 1))}) {
      std::string scalar(cap + 8, '\xA5');
      std::string vector(cap + 8, '\xA5');
      ASSERT_EQ(b64::encode_avx2(in, n, vector.data(), cap),
                b64::encode_scalar(in, n, scalar.data(), cap))
          << "length " << n << " capacity " << cap;
      // Both buffers start out equal, so comparing them whole also shows a stray write by one
      // routine in the eight bytes past the capacity.
      ASSERT_EQ(vector, scalar) << "length " << n << " capacity " << cap;
    }
  }
}

TEST_F(VectorPath, DecodesAsTheScalarPathWhateverTheText) {
  std::mt19937 rng(11);
  for (unsigned odd : {0u, 2u, 30u, 300u}) {
    for (std::size_t n = 0; n < 1200; ++n) {
      const std::string text = random_text(rng, n, odd);
      // Dividing first drops an incomplete last group: n = 10 gives 2 groups and 6 bytes, not 7.
      const std::size_t full = n / 4 * 3;
      for (std::size_t cap : {full + 3, full, std::size_t(rng() % (full + 1))}) {
        std::vector<std::uint8_t> scalar(cap + 8, 0xA5);
        std::vector<std::uint8_t> vector(cap + 8, 0xA5);
        ASSERT_EQ(b64::decode_avx2(text.data(), n, vector.data(), cap),
                  b64::decode_scalar(text.data(), n, scalar.data(), cap))
            << "odd " << odd << " length " << n << " capacity " << cap;
        ASSERT_EQ(vector, scalar) << "odd " << odd << " length " << n << " capacity " << cap;
      }
    }
  }
}

}  // namespace
