// CreateSessionKey: fresh random bytes in a buffer that Free wipes.
#include <krcrypto/krcrypto.h>

#include "buffers.h"
#include "random.h"

int CreateSessionKey(int length, unsigned char** out, int reserved1, int reserved2) {
  // Comes before the checks, so every failing return has already passed the clearing.
  krcrypto::clear_out(out, static_cast<int*>(nullptr));
  if (out == nullptr || length <= 0 || reserved1 != 0 || reserved2 != 0) return kKrBadArgument;
  unsigned char* buffer = krcrypto::allocate_out(static_cast<std::size_t>(length));
  if (buffer == nullptr) return kKrInternal;
  // *out is set only once the random bytes are in, so a failure releases the buffer here and the
  // caller gets no partly filled one.
  if (!krcrypto::random_bytes(buffer, static_cast<std::size_t>(length))) {
    krcrypto::release_out(buffer);
    return kKrInternal;
  }
  *out = buffer;
  return kKrOk;
}
