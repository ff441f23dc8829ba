// The Windows engine's bulk work on 1 MiB under Wine, against the raw libgcrypt calls it
// wraps, and against Wine's CNG, which the engine does not use for these because it measures
// slower: CryptoData (AES-256-GCM with a fresh nonce, output nonce + ciphertext + tag),
// AesCryptoData (AES-256-CBC, PKCS#7) and sha256. Each side makes a fresh cipher context and a
// fresh output buffer per call, as a caller that encrypts one message at a time would; the
// engine also wipes its buffer when it is released with Free.
//
// Run pinned to two cores: taskset -c 0,1 cmake/wine-env.sh build/win32 bench_crypto.exe
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on
#include <gcrypt.h>
#include <krcrypto/krcrypto.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "compare/compare.h"

namespace {

constexpr std::size_t kSize = 1 << 20;
// 1048576 / 1e6 = 1.048576, the amount that turns calls per second into MB/s.
constexpr double kMegabytes = kSize / 1e6;
const unsigned char kKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const unsigned char kIv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

// Ends the whole process on failure, so callers neither return an error nor release their handles
// on that path.
void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_crypto: %s failed\n", what);
    std::exit(EXIT_FAILURE);
  }
}

// Filled once, on the first call, and then shared, so every side works on the same bytes. main
// first reaches it while sealing the sample message, before any timing starts.
const std::vector<unsigned char>& input() {
  static const std::vector<unsigned char> data = [] {
    std::vector<unsigned char> d(kSize);
    // The system-preferred flag goes with a null algorithm handle, so no provider has to be opened
    // for random bytes.
    BCryptGenRandom(nullptr, d.data(), static_cast<ULONG>(kSize), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return d;
  }();
  return data;
}

// One engine serves the whole run; creating it happens in main's set-up check and is not part of
// any measured call.
IKrCrypto* engine() {
  static IKrCrypto* e = CreateCrypto();
  return e;
}

// The raw libgcrypt calls the engine makes, in a buffer of our own.
void raw_gcm_seal() {
  // The layout is nonce at 0, cipher text at 12 and tag at 12 + 1048576 = 1048588, for 1048604
  // bytes in all.
  std::unique_ptr<unsigned char[]> out(new unsigned char[12 + kSize + 16]);
  BCryptGenRandom(nullptr, out.get(), 12, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  gcry_cipher_hd_t h = nullptr;
  // The && chain fixes the order and stops at the first error: key, then nonce, then data, and the
  // tag last, because it covers all of the cipher text.
  require(gcry_cipher_open(&h, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, GCRY_CIPHER_SECURE) == 0 &&
              gcry_cipher_setkey(h, kKey, 32) == 0 && gcry_cipher_setiv(h, out.get(), 12) == 0 &&
              gcry_cipher_encrypt(h, out.get() + 12, kSize, input().data(), kSize) == 0 &&
              gcry_cipher_gettag(h, out.get() + 12 + kSize, 16) == 0,
          "libgcrypt GCM");
  gcry_cipher_close(h);
  bench::keep(out.get());
}

// Expects the layout that raw_gcm_seal writes: nonce, cipher text, tag. The offsets are fixed, so
// the message must hold exactly kSize bytes of plain text.
void raw_gcm_open(const std::vector<unsigned char>& sealed) {
  std::unique_ptr<unsigned char[]> out(new unsigned char[kSize]);
  gcry_cipher_hd_t h = nullptr;
  // The tag can only be checked after the decryption has run over all the data; a mismatch is a
  // nonzero result and ends the run.
  require(gcry_cipher_open(&h, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, GCRY_CIPHER_SECURE) == 0 &&
              gcry_cipher_setkey(h, kKey, 32) == 0 &&
              gcry_cipher_setiv(h, sealed.data(), 12) == 0 &&
              gcry_cipher_decrypt(h, out.get(), kSize, sealed.data() + 12, kSize) == 0 &&
              gcry_cipher_checktag(h, sealed.data() + 12 + kSize, 16) == 0,
          "libgcrypt GCM open");
  gcry_cipher_close(h);
  bench::keep(out.get());
}

void raw_cbc() {
  std::unique_ptr<unsigned char[]> out(new unsigned char[kSize + 16]);
  // The encryption below works in place (null input, length 0), so the shared input is copied
  // first and stays unchanged for the other sides.
  std::memcpy(out.get(), input().data(), kSize);
  std::memset(out.get() + kSize, 16, 16);  // a whole block of PKCS#7 padding
  gcry_cipher_hd_t h = nullptr;
  require(gcry_cipher_open(&h, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_CBC, GCRY_CIPHER_SECURE) == 0 &&
              gcry_cipher_setkey(h, kKey, 32) == 0 && gcry_cipher_setiv(h, kIv, 16) == 0 &&
              gcry_cipher_encrypt(h, out.get(), kSize + 16, nullptr, 0) == 0,
          "libgcrypt CBC");
  gcry_cipher_close(h);
  bench::keep(out.get());
}

// Wine's CNG doing the same work.
struct CngAes {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  // Chaining is a property of the provider handle, and keys made from it take it over, so each
  // mode needs its own CngAes. The property's size is in bytes and includes the terminating null,
  // hence the + 1 before the multiplication.
  explicit CngAes(const wchar_t* mode) {
    require(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0) == 0 &&
                BCryptSetProperty(algorithm, BCRYPT_CHAINING_MODE,
                                  reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(mode)),
                                  static_cast<ULONG>((wcslen(mode) + 1) * sizeof(wchar_t)), 0) == 0,
            "CNG AES");
  }
  // Makes a new key object per call, to match the fresh cipher context of the other sides. The
  // caller owns it and must pass it to BCryptDestroyKey.
  BCRYPT_KEY_HANDLE key() const {
    BCRYPT_KEY_HANDLE k = nullptr;
    require(
        BCryptGenerateSymmetricKey(algorithm, &k, nullptr, 0, const_cast<PUCHAR>(kKey), 32, 0) == 0,
        "CNG key");
    return k;
  }
};

void cng_gcm_seal(const CngAes& aes) {
  std::unique_ptr<unsigned char[]> out(new unsigned char[12 + kSize + 16]);
  BCryptGenRandom(nullptr, out.get(), 12, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  BCRYPT_KEY_HANDLE k = aes.key();
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  // The macro clears the structure and sets its size and version, so it has to come before the
  // fields are filled in.
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = out.get();
  info.cbNonce = 12;
  // CNG writes the tag through this pointer during the encryption, straight into its place behind
  // the cipher text; no separate call fetches it.
  info.pbTag = out.get() + 12 + kSize;
  info.cbTag = 16;
  ULONG n = 0;
  require(BCryptEncrypt(k, const_cast<PUCHAR>(input().data()), kSize, &info, nullptr, 0,
                        out.get() + 12, kSize, &n, 0) == 0,
          "CNG GCM");
  BCryptDestroyKey(k);
  bench::keep(out.get());
}

void cng_cbc(const CngAes& aes) {
  std::unique_ptr<unsigned char[]> out(new unsigned char[kSize + 16]);
  unsigned char iv[16];
  // BCryptEncrypt updates the IV buffer as it chains, so it gets a copy; with kIv itself, later
  // calls would start from another value, or fault on constant memory.
  std::memcpy(iv, kIv, 16);
  BCRYPT_KEY_HANDLE k = aes.key();
  ULONG n = 0;
  // With block padding CNG adds the PKCS#7 bytes itself. The input is a multiple of 16, so a whole
  // block is added and the output is 1048576 + 16 = 1048592 bytes.
  require(BCryptEncrypt(k, const_cast<PUCHAR>(input().data()), kSize, nullptr, iv, 16, out.get(),
                        kSize + 16, &n, BCRYPT_BLOCK_PADDING) == 0,
          "CNG CBC");
  BCryptDestroyKey(k);
  bench::keep(out.get());
}

}  // namespace

int main() {
  // The engine initialises libgcrypt, which the raw sides then use as well.
  require(engine() != nullptr && engine()->SelfTest() == 0, "set-up");
  // Both providers are opened once, outside the timing, and the rows refer to them by reference,
  // so they must outlive the loop at the end.
  const CngAes gcm(BCRYPT_CHAIN_MODE_GCM);
  const CngAes cbc(BCRYPT_CHAIN_MODE_CBC);
  BCRYPT_ALG_HANDLE sha = nullptr;
  require(BCryptOpenAlgorithmProvider(&sha, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0, "CNG SHA");

  // Direction 1 seals and 0 opens. The engine allocates the output and hands it over through out,
  // so each call is paired with Free, whose cost is part of the measured time.
  const auto engine_seal = [] {
    unsigned char* out = nullptr;
    int n = 0;
    require(engine()->CryptoData(input().data(), kSize, kKey, 32, 1, &out, &n, 0) == 0, "seal");
    Free(out);
  };
  // One message sealed by the engine, made before timing and opened by both the engine and
  // raw_gcm_open; this works only while the engine's output keeps the layout nonce, cipher text,
  // tag.
  std::vector<unsigned char> sealed;
  {
    unsigned char* out = nullptr;
    int n = 0;
    require(engine()->CryptoData(input().data(), kSize, kKey, 32, 1, &out, &n, 0) == 0, "seal");
    // Copied out before Free, since the buffer may not be read after that.
    sealed.assign(out, out + n);
    Free(out);
  }
  const auto engine_open = [&] {
    unsigned char* out = nullptr;
    int n = 0;
    require(engine()->CryptoData(sealed.data(), static_cast<int>(sealed.size()), kKey, 32, 0, &out,
                                 &n, 0) == 0,
            "open");
    Free(out);
  };
  const auto engine_cbc = [] {
    unsigned char* out = nullptr;
    int n = 0;
    require(engine()->AesCryptoData(input().data(), kSize, kKey, 32, kIv, 1, &out, &n) == 0, "cbc");
    Free(out);
  };
  // Both sides of the sha256 rows write here; that is fine because compare runs them one after the
  // other.
  unsigned char digest[32];
  const auto engine_sha = [&] {
    require(sha256(input().data(), kSize, digest) == 0, "sha256");
    bench::keep(digest);
  };

  // The initialisers are positional: work, unit, amount, goal, ours, raw, prepare. The empty last
  // one means that nothing is reset between calls.
  bench::Comparison rows[] = {
      {"CryptoData AES-256-GCM seal, 1 MiB, vs libgcrypt",
       "MB",
       kMegabytes,
       0.85,
       engine_seal,
       raw_gcm_seal,
       {}},
      {"CryptoData AES-256-GCM open, 1 MiB, vs libgcrypt",
       "MB",
       kMegabytes,
       0.85,
       engine_open,
       [&] { raw_gcm_open(sealed); },
       {}},
      {"AesCryptoData AES-256-CBC, 1 MiB, vs libgcrypt",
       "MB",
       kMegabytes,
       0.85,
       engine_cbc,
       raw_cbc,
       {}},
      {"sha256, 1 MiB, vs libgcrypt",
       "MB",
       kMegabytes,
       0.95,
       engine_sha,
       [&] {
         gcry_md_hash_buffer(GCRY_MD_SHA256, digest, input().data(), kSize);
         bench::keep(digest);
       },
       {}},
      // The choice of libgcrypt over the system's CNG: ours must be at least as fast.
      {"CryptoData AES-256-GCM seal, 1 MiB, vs Wine's CNG",
       "MB",
       kMegabytes,
       1.0,
       engine_seal,
       [&] { cng_gcm_seal(gcm); },
       {}},
      {"AesCryptoData AES-256-CBC, 1 MiB, vs Wine's CNG",
       "MB",
       kMegabytes,
       1.0,
       engine_cbc,
       [&] { cng_cbc(cbc); },
       {}},
      {"sha256, 1 MiB, vs Wine's CNG",
       "MB",
       kMegabytes,
       1.0,
       engine_sha,
       [&] {
         // The one-shot call makes no hash object; it reuses the open provider, so only hashing is
         // timed.
         require(BCryptHash(sha, nullptr, 0, const_cast<PUCHAR>(input().data()), kSize, digest,
                            32) == 0,
                 "CNG SHA-256");
       },
       {}},
  };
  // Each result is printed before the next row starts. By default a row takes at least 11 rounds *
  // 2 sides * 0.2 s = 4.4 s, so the seven rows need about 31 s.
  for (const bench::Comparison& row : rows) bench::report(bench::compare(row));
  // Closed only after the loop, because the last row still hashes through this handle.
  BCryptCloseAlgorithmProvider(sha, 0);
  return EXIT_SUCCESS;
}
