// The engine's bulk ciphers on 1 MiB against OpenSSL EVP alone, side by side in one run
// (bench/compare): CryptoData (AES-256-GCM with a fresh nonce; output nonce + cipher text +
// tag) both ways, and AesCryptoData (AES-256-CBC, PKCS#7). Both sides make a fresh cipher
// context and a fresh output buffer per call, as a caller that handles one message at a time
// does, and both wipe the same: the plain text that decryption hands out, nothing else.
#include <krcrypto/krcrypto.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "compare/compare.h"

namespace {

constexpr int kSize = 1 << 20;
constexpr int kNonce = 12;
constexpr int kTag = 16;
constexpr double kGoal = 0.98;

const unsigned char kKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const unsigned char kIv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

const std::vector<unsigned char>& input() {
  static const std::vector<unsigned char> data = [] {
    std::vector<unsigned char> d(kSize);
    RAND_bytes(d.data(), kSize);
    return d;
  }();
  return data;
}

IKrCrypto* engine() {
  static IKrCrypto* e = CreateCrypto();
  return e;
}

void fail_unless(bool ok) {
  if (!ok) std::abort();
}

const std::vector<unsigned char>& sealed() {
  static const std::vector<unsigned char> data = [] {
    unsigned char* out = nullptr;
    int n = 0;
    fail_unless(engine()->CryptoData(input().data(), kSize, kKey, 32, 1, &out, &n, 0) == 0);
    std::vector<unsigned char> d(out, out + n);
    Free(out);
    return d;
  }();
  return data;
}

// One engine call and the release of its output, as a caller of the engine makes them.
void engine_gcm(const std::vector<unsigned char>& in, int direction) {
  unsigned char* out = nullptr;
  int n = 0;
  fail_unless(engine()->CryptoData(in.data(), static_cast<int>(in.size()), kKey, 32, direction,
                                   &out, &n, 0) == 0);
  bench::keep(out);
  Free(out);
}

void raw_gcm_seal() {
  std::unique_ptr<unsigned char[]> out(new unsigned char[kNonce + kSize + kTag]);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, tail = 0;
  fail_unless(RAND_bytes(out.get(), kNonce) == 1 &&
              EVP_EncryptInit_ex2(ctx, EVP_aes_256_gcm(), kKey, out.get(), nullptr) == 1 &&
              EVP_EncryptUpdate(ctx, out.get() + kNonce, &n, input().data(), kSize) == 1 &&
              EVP_EncryptFinal_ex(ctx, out.get() + kNonce + n, &tail) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTag, out.get() + kNonce + kSize) ==
                  1);
  EVP_CIPHER_CTX_free(ctx);
  bench::keep(out.get());
}

void raw_gcm_open() {
  const std::vector<unsigned char>& in = sealed();
  std::unique_ptr<unsigned char[]> out(new unsigned char[kSize]);
  unsigned char tag[kTag];
  std::copy(in.end() - kTag, in.end(), tag);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, tail = 0;
  fail_unless(EVP_DecryptInit_ex2(ctx, EVP_aes_256_gcm(), kKey, in.data(), nullptr) == 1 &&
              EVP_DecryptUpdate(ctx, out.get(), &n, in.data() + kNonce, kSize) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTag, tag) == 1 &&
              EVP_DecryptFinal_ex(ctx, out.get() + n, &tail) == 1);
  EVP_CIPHER_CTX_free(ctx);
  bench::keep(out.get());
  OPENSSL_cleanse(out.get(), kSize);  // the plain text, as the engine's Free wipes it
}

void engine_cbc_encrypt() {
  unsigned char* out = nullptr;
  int n = 0;
  fail_unless(engine()->AesCryptoData(input().data(), kSize, kKey, 32, kIv, 1, &out, &n) == 0);
  bench::keep(out);
  Free(out);
}

void raw_cbc_encrypt() {
  std::unique_ptr<unsigned char[]> out(new unsigned char[kSize + 16]);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, tail = 0;
  fail_unless(EVP_EncryptInit_ex2(ctx, EVP_aes_256_cbc(), kKey, kIv, nullptr) == 1 &&
              EVP_EncryptUpdate(ctx, out.get(), &n, input().data(), kSize) == 1 &&
              EVP_EncryptFinal_ex(ctx, out.get() + n, &tail) == 1);
  EVP_CIPHER_CTX_free(ctx);
  bench::keep(out.get());
}

// A comparison on 1 MiB a call.
bench::Outcome on_a_mebibyte(const char* work, std::function<void()> ours,
                             std::function<void()> raw) {
  return bench::compare(bench::in_megabytes(work, kSize, kGoal, std::move(ours), std::move(raw)));
}

}  // namespace

int main() {
  bench::report(on_a_mebibyte(
      "GCM CryptoData encrypt, 1 MiB (engine vs EVP)", [] { engine_gcm(input(), 1); },
      raw_gcm_seal));
  bench::report(on_a_mebibyte(
      "GCM CryptoData decrypt, 1 MiB, plain text wiped (engine vs EVP)",
      [] { engine_gcm(sealed(), 0); }, raw_gcm_open));
  bench::report(on_a_mebibyte("CBC AesCryptoData encrypt, 1 MiB (engine vs EVP)",
                              engine_cbc_encrypt, raw_cbc_encrypt));
  return 0;
}
