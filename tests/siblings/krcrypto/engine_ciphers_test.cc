// The engine's ciphers (AES-GCM, AES-CBC, aes_128_cbc), checked against OpenSSL EVP.
#include <gtest/gtest.h>
#include <krcrypto/krcrypto.h>

#include <string>

#include "siblings/krcrypto/engine_fixture.h"
#include "support/openssl_reference.h"

namespace {

// The pointer is borrowed from s. Passing a temporary such as key() works because the temporary
// lives until the end of the full expression, which covers the engine call; storing the result of
// u(key()) would leave it dangling.
const unsigned char* u(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}
int len(const std::string& s) { return static_cast<int>(s.size()); }

struct CipherCase {
  std::size_t key_size;
  std::string data;
};
// This text also becomes the test's name below, so it has to stay unique per case and hold just
// letters, digits and underscores: 32 key bytes with 16 data bytes give "key32_data16".
std::ostream& operator<<(std::ostream& os, const CipherCase& c) {
  return os << "key" << c.key_size << "_data" << c.data.size();
}

class EngineCipherTest : public ::testing::TestWithParam<CipherCase> {
 protected:
  // The engine is used without Init, because the cipher calls take their key as an argument.
  void SetUp() override { engine_.reset(CreateCrypto()); }
  std::string key() const { return std::string(GetParam().key_size, '\x11'); }
  krtest::EnginePtr engine_;
};

TEST_P(EngineCipherTest, GcmOutputIsNonceCiphertextTagThatOpensslOpens) {
  const std::string& data = GetParam().data;
  unsigned char* out = nullptr;
  int out_length = 0;
  // The 1 after the key length asks for encryption; the same call with 0 further down decrypts.
  ASSERT_EQ(engine_->CryptoData(u(data), len(data), u(key()), len(key()), 1, &out, &out_length, 0),
            kKrOk);
  const std::string sealed = krtest::take(out, out_length);
  // Empty data still gives 28 bytes: a 12-byte nonce, no body and a 16-byte tag.
  ASSERT_EQ(sealed.size(), 12 + data.size() + 16);
  std::string plain;
  ASSERT_TRUE(testing_pki::gcm_open(key(), sealed, &plain));
  EXPECT_EQ(plain, data);

  ASSERT_EQ(
      engine_->CryptoData(u(sealed), len(sealed), u(key()), len(key()), 0, &out, &out_length, 0),
      kKrOk);
  EXPECT_EQ(krtest::take(out, out_length), data);

  // Any changed byte (nonce, body or tag) is refused and no plain text comes out.
  for (std::size_t at : {std::size_t{0}, std::size_t{12}, sealed.size() - 1}) {
    // Offset 12 is the first ciphertext byte, or the first tag byte when the data is empty.
    std::string bent = sealed;
    bent[at] ^= 0x40;
    EXPECT_EQ(
        engine_->CryptoData(u(bent), len(bent), u(key()), len(key()), 0, &out, &out_length, 0),
        kKrDecryptFailed)
        << at;
    // Before the first refusal, out still holds the address released by take above, so null here
    // shows that the engine resets it on failure.
    EXPECT_EQ(out, nullptr);
  }
}

TEST_P(EngineCipherTest, CbcMatchesOpensslWithPkcs7Padding) {
  const std::string& data = GetParam().data;
  const std::string iv = "0123456789abcdef";
  unsigned char* out = nullptr;
  int out_length = 0;
  ASSERT_EQ(
      engine_->AesCryptoData(u(data), len(data), u(key()), len(key()), u(iv), 1, &out, &out_length),
      kKrOk);
  const std::string cipher = krtest::take(out, out_length);
  EXPECT_EQ(cipher, testing_pki::aes_cbc(key(), iv, data, true));
  // PKCS#7 adds 1 to 16 bytes, so the 16-byte case grows to 32 bytes and the empty one to 16.
  EXPECT_EQ(cipher.size() % 16, 0u);
  ASSERT_EQ(engine_->AesCryptoData(u(cipher), len(cipher), u(key()), len(key()), u(iv), 0, &out,
                                   &out_length),
            kKrOk);
  EXPECT_EQ(krtest::take(out, out_length), data);
}

// The sizes cover no data, less than a block, exactly one block and many blocks. The explicit
// length 16 keeps the literal's final zero byte, which a plain C string would lose.
INSTANTIATE_TEST_SUITE_P(Sizes, EngineCipherTest,
                         ::testing::Values(CipherCase{16, ""}, CipherCase{24, "x"},
                                           CipherCase{32, std::string("sixteen bytes!!\0", 16)},
                                           CipherCase{32, std::string(100000, '\x7f')}),
                         [](const auto& info) {
                           std::ostringstream name;
                           name << info.param;
                           return name.str();
                         });

TEST(EngineCipherRefusalTest, BadKeysLengthsAndPaddingAreRefused) {
  krtest::EnginePtr engine(CreateCrypto());
  const std::string key(32, 'k');
  const std::string iv(16, 'i');
  const std::string data = "data";
  unsigned char* out = nullptr;
  int n = 0;
  for (int key_length : {0, 15, 17, 31, 33}) {
    // The lengths lie next to valid key sizes, plus zero. Even 33 stays inside the 32-character
    // string's storage, whose terminator is the 33rd byte.
    EXPECT_EQ(engine->CryptoData(u(data), 4, u(key), key_length, 1, &out, &n, 0), kKrBadArgument);
    EXPECT_EQ(engine->AesCryptoData(u(data), 4, u(key), key_length, u(iv), 1, &out, &n),
              kKrBadArgument);
  }
  EXPECT_EQ(engine->CryptoData(u(data), 4, u(key), 32, 1, &out, &n, 1), kKrBadArgument);
  // 27 bytes is one short of the smallest sealed message, nonce and tag alone (12 + 16).
  EXPECT_EQ(engine->CryptoData(u(key), 27, u(key), 32, 0, &out, &n, 0), kKrDecryptFailed);
  // 15 bytes is not a whole block, which counts as a bad argument and not as a failed decryption.
  EXPECT_EQ(engine->AesCryptoData(u(key), 15, u(key), 32, u(iv), 0, &out, &n), kKrBadArgument);
  EXPECT_EQ(engine->AesCryptoData(u(data), 4, u(key), 32, nullptr, 1, &out, &n), kKrBadArgument);
  // A last block whose padding is wrong.
  const std::string bad = testing_pki::aes_cbc(key, iv, std::string(16, '\0'), true).substr(0, 16);
  // Sixteen zero bytes encrypt to a data block and a padding block. The first block alone decrypts
  // to zeros, and a last byte of 0 is no valid padding length.
  EXPECT_EQ(engine->AesCryptoData(u(bad), 16, u(key), 32, u(iv), 0, &out, &n), kKrDecryptFailed);
  EXPECT_EQ(out, nullptr);
}

TEST(Aes128CbcTest, EncryptsToOneBase64LineAndDecryptsWithOrWithoutBreaks) {
  const std::string key = "0123456789ABCDEF-ignored";
  const std::string iv = "fedcba9876543210++";
  const std::string plain(100, 'p');
  char out[1024] = {};
  // n carries the capacity in and the text's length out. Here 100 bytes pad to 112, which make 152
  // Base64 characters and the line end, so n becomes 153.
  int n = 1023;
  ASSERT_EQ(aes_128_cbc(plain.c_str(), key.c_str(), iv.c_str(), out, &n, 1), kKrOk);
  const std::string text(out, n);
  // Key and IV are longer than 16 characters on purpose: the expected text uses just their first
  // 16.
  const std::string expected =
      testing_pki::base64(testing_pki::aes_cbc(key.substr(0, 16), iv.substr(0, 16), plain, true));
  EXPECT_EQ(text, expected + "\n");

  std::string wrapped = expected.substr(0, 64) + "\n" + expected.substr(64) + "\n";
  char back[1024] = {};
  // The encryption overwrote n with its output length, so the capacity has to be set again.
  n = 1023;
  ASSERT_EQ(aes_128_cbc(wrapped.c_str(), key.c_str(), iv.c_str(), back, &n, 0), kKrOk);
  EXPECT_EQ(std::string(back, n), plain);
}

TEST(Aes128CbcTest, RefusesShortKeysBadTextAndOutputThatDoesNotFit) {
  char out[64];
  std::fill(std::begin(out), std::end(out), 'z');
  int n = 63;
  EXPECT_EQ(aes_128_cbc("x", "short key", "0123456789abcdef", out, &n, 1), kKrBadArgument);
  EXPECT_EQ(aes_128_cbc("x", "0123456789abcdef", "short iv", out, &n, 1), kKrBadArgument);
  EXPECT_EQ(aes_128_cbc("***", "0123456789abcdef", "0123456789abcdef", out, &n, 0), kKrBadArgument);
  // 48 plain bytes encrypt to 64 cipher bytes, 88 Base64 characters and "\n": over 63.
  const std::string plain(48, 'q');
  EXPECT_EQ(aes_128_cbc(plain.c_str(), "0123456789abcdef", "0123456789abcdef", out, &n, 1),
            kKrOutputTooLarge);
  // A refusal leaves n at the capacity passed in, not at the 89 characters needed, and the 'z'
  // filling shows that no part of the output was written.
  EXPECT_EQ(n, 63);
  EXPECT_EQ(std::string(out, 64), std::string(64, 'z'));
}

}  // namespace
