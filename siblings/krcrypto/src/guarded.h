// Entry points of the engine run their work through `guarded`: no exception may leave
// krcrypto, because on 32-bit Windows an exception cannot cross a DLL boundary (the runtimes
// are linked statically into each module), and callers expect a code in any case.
#ifndef KRCRYPTO_SRC_GUARDED_H_
#define KRCRYPTO_SRC_GUARDED_H_

#include <krcrypto/krcrypto.h>

namespace krcrypto {

// The result of `body`, or kKrInternal when it throws (for example when memory runs out).
template <class Body>
int guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return kKrInternal;
  }
}

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_GUARDED_H_
