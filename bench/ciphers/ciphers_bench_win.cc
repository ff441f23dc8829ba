// AesCryptoData and DgstSHA256 on 1 MiB under Wine against libgcrypt, which the engine wraps,
// on the same data in the same run. Ours includes what the interface adds: Base64 of the
// cipher text, the engine's buffer and its copy into the caller's string; the raw side
// encodes with crypt32's Base64, so both deliver the same text.
//
// Run pinned to two cores: taskset -c 0,1 cmake/wine-env.sh build/win32 bench_ciphers.exe
// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on
#include <gcrypt.h>
#include <mevhelp/base64.h>
#include <mevhelp/ciphers.h>
#include <mevhelp/lumcrypto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ciphers/ciphers_inputs.h"
#include "compare/compare.h"

namespace ciphers_bench {
namespace {

constexpr double kMegabytes = kSize / 1e6;

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_ciphers: %s failed\n", what);
    std::exit(EXIT_FAILURE);
  }
}

// AES-256-CBC with PKCS#7 by libgcrypt, then Base64 by crypt32.
void raw_aes(std::vector<unsigned char>* cipher, std::string* text) {
  std::memcpy(cipher->data(), data().data(), kSize);
  std::memset(cipher->data() + kSize, 16, 16);
  gcry_cipher_hd_t h = nullptr;
  require(gcry_cipher_open(&h, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_CBC, GCRY_CIPHER_SECURE) == 0 &&
              gcry_cipher_setkey(h, kKey.data(), 32) == 0 &&
              gcry_cipher_setiv(h, kIv.data(), 16) == 0 &&
              gcry_cipher_encrypt(h, cipher->data(), kSize + 16, nullptr, 0) == 0,
          "libgcrypt CBC");
  gcry_cipher_close(h);
  DWORD n = static_cast<DWORD>(text->size());
  require(CryptBinaryToStringA(cipher->data(), kSize + 16,
                               CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, text->data(), &n),
          "crypt32 Base64");
  bench::keep(text->data());
}

}  // namespace

int run() {
  // AesCryptoData needs an engine; it holds no keys for this.
  require(InitCrypto(kCryptoId, "bench", "", "", "") == 0, "InitCrypto");
  const std::string iv_text = EncodeBase64(kIv.data(), 16).str();
  std::string result;
  std::vector<unsigned char> cipher(kSize + 16);
  std::string text((kSize + 16) / 3 * 4 + 8, '\0');
  std::string digest;
  unsigned char raw_digest[32];
  bench::Comparison rows[] = {
      {"AesCryptoData AES-256-CBC + Base64, 1 MiB",
       "MB",
       kMegabytes,
       0.8,
       [&] { require(AesCryptoData(kCryptoId, data(), kKey, iv_text, result, 1) == 0, "AES"); },
       [&] { raw_aes(&cipher, &text); },
       {}},
      {"DgstSHA256, 1 MiB",
       "MB",
       kMegabytes,
       0.95,
       [&] {
         require(DgstSHA256(data(), digest) == 0, "DgstSHA256");
         bench::keep(digest.data());
       },
       [&] {
         gcry_md_hash_buffer(GCRY_MD_SHA256, raw_digest, data().data(), kSize);
         bench::keep(raw_digest);
       },
       {}},
  };
  for (const bench::Comparison& row : rows) bench::report(bench::compare(row));
  return EXIT_SUCCESS;
}

}  // namespace ciphers_bench

int main() { return ciphers_bench::run(); }
