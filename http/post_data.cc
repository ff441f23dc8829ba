#include "http/post_data.h"

#include <cstddef>
#include <cstring>

void PostData::assign(const void* data, std::uint32_t size) {
  wipe();
  bytes_.reset(new unsigned char[std::size_t{size} + 1]);
  if (size != 0) std::memcpy(bytes_.get(), data, size);
  bytes_[size] = 0;
  size_ = size;
}

void PostData::wipe() {
  if (bytes_) {
    // Through a volatile pointer, so that the stores are not dropped as dead.
    volatile unsigned char* p = bytes_.get();
    for (std::size_t i = 0; i <= size_; ++i) p[i] = 0;
  }
  bytes_.reset();
  size_ = 0;
}
