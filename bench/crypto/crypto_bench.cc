// The engine's bulk ciphers on 1 MiB against OpenSSL EVP alone: CryptoData (AES-256-GCM,
// with a fresh nonce, output nonce + ciphertext + tag) and AesCryptoData (AES-256-CBC,
// PKCS#7). Both sides make a fresh cipher context and a fresh output buffer per call, as a
// caller that encrypts one message at a time would; the engine also wipes its buffer when
// it is released with Free.
#include <krcrypto/krcrypto.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "ratio.h"

namespace {

constexpr int kSize = 1 << 20;

const std::vector<unsigned char>& input() {
  static const std::vector<unsigned char> data = [] {
    std::vector<unsigned char> d(kSize);
    RAND_bytes(d.data(), kSize);
    return d;
  }();
  return data;
}

const unsigned char kKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const unsigned char kIv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

IKrCrypto* engine() {
  static IKrCrypto* e = CreateCrypto();
  return e;
}

void BM_EngineGcmEncrypt(benchmark::State& state) {
  for (auto _ : state) {
    unsigned char* out = nullptr;
    int n = 0;
    if (engine()->CryptoData(input().data(), kSize, kKey, 32, 1, &out, &n, 0) != 0) std::abort();
    benchmark::DoNotOptimize(out);
    Free(out);
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_RawGcmEncrypt(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> out(new unsigned char[12 + kSize + 16]);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    int tail = 0;
    RAND_bytes(out.get(), 12);
    EVP_EncryptInit_ex2(ctx, EVP_aes_256_gcm(), kKey, out.get(), nullptr);
    EVP_EncryptUpdate(ctx, out.get() + 12, &n, input().data(), kSize);
    EVP_EncryptFinal_ex(ctx, out.get() + 12 + n, &tail);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.get() + 12 + kSize);
    EVP_CIPHER_CTX_free(ctx);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

// The raw calls plus the wipe that the engine's Free does: what the engine's figure should
// match when its own overhead is nil.
void BM_RawGcmEncryptWiped(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> out(new unsigned char[12 + kSize + 16]);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    int tail = 0;
    RAND_bytes(out.get(), 12);
    EVP_EncryptInit_ex2(ctx, EVP_aes_256_gcm(), kKey, out.get(), nullptr);
    EVP_EncryptUpdate(ctx, out.get() + 12, &n, input().data(), kSize);
    EVP_EncryptFinal_ex(ctx, out.get() + 12 + n, &tail);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.get() + 12 + kSize);
    EVP_CIPHER_CTX_free(ctx);
    benchmark::DoNotOptimize(out.get());
    OPENSSL_cleanse(out.get(), 12 + kSize + 16);
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

const std::vector<unsigned char>& sealed() {
  static const std::vector<unsigned char> data = [] {
    unsigned char* out = nullptr;
    int n = 0;
    engine()->CryptoData(input().data(), kSize, kKey, 32, 1, &out, &n, 0);
    std::vector<unsigned char> d(out, out + n);
    Free(out);
    return d;
  }();
  return data;
}

void BM_EngineGcmDecrypt(benchmark::State& state) {
  const std::vector<unsigned char>& in = sealed();
  for (auto _ : state) {
    unsigned char* out = nullptr;
    int n = 0;
    if (engine()->CryptoData(in.data(), static_cast<int>(in.size()), kKey, 32, 0, &out, &n, 0) !=
        0) {
      std::abort();
    }
    benchmark::DoNotOptimize(out);
    Free(out);
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_RawGcmDecrypt(benchmark::State& state) {
  const std::vector<unsigned char>& in = sealed();
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> out(new unsigned char[kSize]);
    unsigned char tag[16];
    std::copy(in.end() - 16, in.end(), tag);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    int tail = 0;
    EVP_DecryptInit_ex2(ctx, EVP_aes_256_gcm(), kKey, in.data(), nullptr);
    EVP_DecryptUpdate(ctx, out.get(), &n, in.data() + 12, kSize);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag);
    if (EVP_DecryptFinal_ex(ctx, out.get() + n, &tail) != 1) std::abort();
    EVP_CIPHER_CTX_free(ctx);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_EngineCbcEncrypt(benchmark::State& state) {
  for (auto _ : state) {
    unsigned char* out = nullptr;
    int n = 0;
    if (engine()->AesCryptoData(input().data(), kSize, kKey, 32, kIv, 1, &out, &n) != 0) {
      std::abort();
    }
    benchmark::DoNotOptimize(out);
    Free(out);
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_RawCbcEncrypt(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> out(new unsigned char[kSize + 16]);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    int tail = 0;
    EVP_EncryptInit_ex2(ctx, EVP_aes_256_cbc(), kKey, kIv, nullptr);
    EVP_EncryptUpdate(ctx, out.get(), &n, input().data(), kSize);
    EVP_EncryptFinal_ex(ctx, out.get() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(BM_EngineGcmEncrypt);
BENCHMARK(BM_RawGcmEncrypt);
BENCHMARK(BM_RawGcmEncryptWiped);
BENCHMARK(BM_EngineGcmDecrypt);
BENCHMARK(BM_RawGcmDecrypt);
BENCHMARK(BM_EngineCbcEncrypt);
BENCHMARK(BM_RawCbcEncrypt);

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(argc, argv,
                                {{"BM_EngineGcmEncrypt", "BM_RawGcmEncrypt"},
                                 {"BM_EngineGcmEncrypt", "BM_RawGcmEncryptWiped"},
                                 {"BM_EngineGcmDecrypt", "BM_RawGcmDecrypt"},
                                 {"BM_EngineCbcEncrypt", "BM_RawCbcEncrypt"}});
}
