// AesCryptoData and DgstSHA256 on 1 MiB against OpenSSL EVP alone on the same data in the
// same run. Ours includes what the interface adds: Base64 of the cipher text, the engine's
// buffer and its copy into the caller's string. After the table, "ratio ours / raw" lines.
#include <benchmark/benchmark.h>
#include <mevhelp/base64.h>
#include <mevhelp/ciphers.h>
#include <mevhelp/lumcrypto.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ciphers/ciphers_inputs.h"
#include "ratio.h"

namespace ciphers_bench {
namespace {

void BM_AesEncrypt_Ours(benchmark::State& state) {
  const std::string iv_text = EncodeBase64(kIv.data(), 16).str();
  std::string result;
  for (auto _ : state) {
    if (AesCryptoData(kCryptoId, data(), kKey, iv_text, result, 1) != 0) {
      state.SkipWithError("AesCryptoData failed");
      break;
    }
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSize));
}

// The raw alternative: AES-256-CBC with EVP into a buffer, then Base64 with EVP as well, so
// both sides deliver the same text.
void BM_AesEncrypt_Raw(benchmark::State& state) {
  std::vector<unsigned char> cipher(kSize + 16);
  std::vector<unsigned char> text((kSize + 16) / 3 * 4 + 5);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  const auto* in = reinterpret_cast<const unsigned char*>(data().data());
  for (auto _ : state) {
    int n = 0, tail = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(kKey.data()),
                       reinterpret_cast<const unsigned char*>(kIv.data()));
    EVP_EncryptUpdate(ctx, cipher.data(), &n, in, static_cast<int>(kSize));
    EVP_EncryptFinal_ex(ctx, cipher.data() + n, &tail);
    benchmark::DoNotOptimize(EVP_EncodeBlock(text.data(), cipher.data(), n + tail));
    benchmark::ClobberMemory();
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSize));
}

void BM_Sha256_Ours(benchmark::State& state) {
  std::string digest;
  for (auto _ : state) {
    DgstSHA256(data(), digest);
    benchmark::DoNotOptimize(digest.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSize));
}

void BM_Sha256_Raw(benchmark::State& state) {
  unsigned char digest[32];
  for (auto _ : state) {
    unsigned int n = 0;
    EVP_Digest(data().data(), kSize, digest, &n, EVP_sha256(), nullptr);
    benchmark::DoNotOptimize(digest);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSize));
}

BENCHMARK(BM_AesEncrypt_Ours);
BENCHMARK(BM_AesEncrypt_Raw);
BENCHMARK(BM_Sha256_Ours);
BENCHMARK(BM_Sha256_Raw);

}  // namespace
}  // namespace ciphers_bench

int main(int argc, char** argv) {
  // AesCryptoData needs an engine; it holds no keys for this.
  if (InitCrypto(ciphers_bench::kCryptoId, "bench", "", "", "") != 0) return EXIT_FAILURE;
  return bench::run_with_ratios(
      argc, argv,
      {{"BM_AesEncrypt_Ours", "BM_AesEncrypt_Raw"}, {"BM_Sha256_Ours", "BM_Sha256_Raw"}});
}
