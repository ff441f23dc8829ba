// Bytes that are wiped when they die (keys, plain text), and the wipe itself.
#ifndef KRCRYPTO_SRC_SECURE_BYTES_H_
#define KRCRYPTO_SRC_SECURE_BYTES_H_

#include <cstddef>
#include <vector>

namespace krcrypto {

// Overwrites `n` bytes at `p` with zeros; the compiler may not drop it as a dead store.
void secure_wipe(void* p, std::size_t n) noexcept;

class SecureBytes {
 public:
  SecureBytes() = default;
  explicit SecureBytes(std::size_t n) : bytes_(n) {}
  SecureBytes(const unsigned char* p, std::size_t n) : bytes_(p, p + n) {}
  SecureBytes(SecureBytes&&) noexcept = default;
  SecureBytes& operator=(SecureBytes&& other) noexcept;
  SecureBytes(const SecureBytes&) = delete;
  SecureBytes& operator=(const SecureBytes&) = delete;
  ~SecureBytes();

  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  // Shrinks to `n` bytes, wiping what is cut off.
  void shrink(std::size_t n);

 private:
  std::vector<unsigned char> bytes_;
};

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_SECURE_BYTES_H_
