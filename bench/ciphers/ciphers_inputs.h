// The inputs that the ciphers benchmarks of both systems work on: 1 MiB of fixed pseudo-random
// bytes, an AES-256 key and an IV, and the engine id they use.
#ifndef MEVHELP_BENCH_CIPHERS_CIPHERS_INPUTS_H_
#define MEVHELP_BENCH_CIPHERS_CIPHERS_INPUTS_H_

#include <cstddef>
#include <random>
#include <string>

namespace ciphers_bench {

constexpr int kCryptoId = 1;
constexpr std::size_t kSize = 1 << 20;

inline const std::string& data() {
  static const std::string bytes = [] {
    std::mt19937 rng(7);
    std::string s(kSize, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
  }();
  return bytes;
}
inline const std::string kKey(32, 'k');
inline const std::string kIv(16, 'i');

}  // namespace ciphers_bench

#endif  // MEVHELP_BENCH_CIPHERS_CIPHERS_INPUTS_H_
