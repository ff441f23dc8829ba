// AesCryptoData and DgstSHA256 on 1 MiB through libmevhelp.so, against OpenSSL EVP alone on
// the same data, side by side in one run (bench/compare). Ours includes what the interface
// adds: the engine's buffer and its release, the Base64 text of the cipher text in the
// caller's string. The raw side delivers the same text with EVP's own Base64, into buffers
// made once.
#include <mevhelp/base64.h>
#include <mevhelp/ciphers.h>
#include <mevhelp/lumcrypto.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ciphers/ciphers_inputs.h"
#include "compare/compare.h"

namespace ciphers_bench {
namespace {

// The interface's work is the raw work plus a copy or two; it should cost no more.
constexpr double kGoal = 0.98;

// AES-256-CBC with EVP into a buffer, then EVP's Base64 of it: the same text AesCryptoData
// gives.
class RawCbcBase64 {
 public:
  RawCbcBase64()
      : cipher_(kSize + 16), text_((kSize + 16) / 3 * 4 + 5), ctx_(EVP_CIPHER_CTX_new()) {}
  RawCbcBase64(const RawCbcBase64&) = delete;
  RawCbcBase64& operator=(const RawCbcBase64&) = delete;
  ~RawCbcBase64() { EVP_CIPHER_CTX_free(ctx_); }

  void operator()() {
    int n = 0, tail = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(data().data());
    if (EVP_EncryptInit_ex(ctx_, EVP_aes_256_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(kKey.data()),
                           reinterpret_cast<const unsigned char*>(kIv.data())) != 1 ||
        EVP_EncryptUpdate(ctx_, cipher_.data(), &n, in, static_cast<int>(kSize)) != 1 ||
        EVP_EncryptFinal_ex(ctx_, cipher_.data() + n, &tail) != 1) {
      std::abort();
    }
    bench::keep(EVP_EncodeBlock(text_.data(), cipher_.data(), n + tail));
  }

 private:
  std::vector<unsigned char> cipher_;
  std::vector<unsigned char> text_;
  EVP_CIPHER_CTX* ctx_;
};

}  // namespace
}  // namespace ciphers_bench

int main() {
  using namespace ciphers_bench;
  // AesCryptoData needs an engine; it holds no keys for this.
  if (InitCrypto(kCryptoId, "", "", "", "") != 0) return EXIT_FAILURE;

  const std::string iv_text = EncodeBase64(kIv.data(), 16).str();
  std::string result;
  RawCbcBase64 raw_aes;
  bench::report(bench::compare(bench::in_megabytes(
      "AesCryptoData encrypt to Base64, 1 MiB (ours vs EVP)", kSize, kGoal,
      [&] {
        if (AesCryptoData(kCryptoId, data(), kKey, iv_text, result, 1) != 0) std::abort();
        bench::keep(result.data());
      },
      [&] { raw_aes(); })));

  std::string digest;
  bench::report(bench::compare(bench::in_megabytes(
      "DgstSHA256, 1 MiB (ours vs EVP_Digest)", kSize, kGoal,
      [&] {
        if (DgstSHA256(data(), digest) != 0) std::abort();
        bench::keep(digest.data());
      },
      [] {
        unsigned char bytes[32];
        unsigned int n = 0;
        if (EVP_Digest(data().data(), kSize, bytes, &n, EVP_sha256(), nullptr) != 1) std::abort();
        bench::keep(bytes);
      })));
  return 0;
}
