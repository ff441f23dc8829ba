/*
 * Fills a buffer from the system generator in pieces of at most 1 GiB, because BCryptGenRandom
 * takes a 32-bit length.
 */
#include "random.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <algorithm>

namespace krcrypto {

bool random_bytes(unsigned char* p, std::size_t n) {
  while (n > 0) {
    const ULONG take = static_cast<ULONG>(std::min<std::size_t>(n, 1u << 30));
    if (BCryptGenRandom(nullptr, p, take, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return false;
    p += take;
    n -= take;
  }
  return true;
}

}  // namespace krcrypto
