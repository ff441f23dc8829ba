#include "secure_bytes.h"

#include <cstring>
#include <utility>

namespace krcrypto {
namespace {

// Called through a volatile pointer, so the compiler cannot see that it is memset and drop
// the call when the bytes are not read again.
void* (*const volatile wipe_with)(void*, int, std::size_t) = std::memset;

}  // namespace

void secure_wipe(void* p, std::size_t n) noexcept {
  if (p != nullptr && n > 0) wipe_with(p, 0, n);
}

SecureBytes& SecureBytes::operator=(SecureBytes&& other) noexcept {
  if (this != &other) {
    secure_wipe(bytes_.data(), bytes_.size());
    bytes_ = std::move(other.bytes_);
  }
  return *this;
}

SecureBytes::~SecureBytes() { secure_wipe(bytes_.data(), bytes_.size()); }

void SecureBytes::shrink(std::size_t n) {
  if (n >= bytes_.size()) return;
  secure_wipe(bytes_.data() + n, bytes_.size() - n);
  bytes_.resize(n);
}

}  // namespace krcrypto
