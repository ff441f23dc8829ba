// Random bytes from the system's CSPRNG; each back end draws them from its own source.
#ifndef KRCRYPTO_SRC_RANDOM_H_
#define KRCRYPTO_SRC_RANDOM_H_

#include <cstddef>

namespace krcrypto {

bool random_bytes(unsigned char* p, std::size_t n);

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_RANDOM_H_
