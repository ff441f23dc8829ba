/*
 * Sorts bad CBC arguments from oversized input before a back end starts its cipher.
 */
#include <krcrypto/krcrypto.h>

#include <limits>

#include "symmetric.h"

namespace krcrypto {

int check_cbc_arguments(bool known_key, const unsigned char* key, const unsigned char* iv,
                        const unsigned char* in, int length, bool encrypt,
                        const unsigned char* dst) {
  const bool input = length >= 0 && (in != nullptr || length == 0);
  if (!known_key || key == nullptr || iv == nullptr || !input || dst == nullptr) {
    return kKrBadArgument;
  }
  // Padded ciphertext holds at least one block, so 0 is refused here though encrypting accepts it.
  if (!encrypt && (length == 0 || length % static_cast<int>(kAesBlockSize) != 0)) {
    return kKrBadArgument;
  }
  // Keeps length + 16 within int: 2147483631 passes, 2147483632 does not.
  if (length > std::numeric_limits<int>::max() - static_cast<int>(kAesBlockSize)) {
    return kKrOutputTooLarge;
  }
  return kKrOk;
}

}  // namespace krcrypto
