/*
 * Fills a buffer from OpenSSL's random generator in pieces of at most INT_MAX bytes, since
 * RAND_bytes takes an int count.
 */
#include "random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

namespace krcrypto {

bool random_bytes(unsigned char* p, std::size_t n) {
  while (n > 0) {
    const int take = static_cast<int>(std::min<std::size_t>(n, INT_MAX));
    if (RAND_bytes(p, take) != 1) return false;
    p += take;
    n -= static_cast<std::size_t>(take);
  }
  return true;
}

}  // namespace krcrypto
