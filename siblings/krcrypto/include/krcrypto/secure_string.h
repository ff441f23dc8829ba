// orb::SecureString: text that must not linger in memory or reach a log.
//
// It holds its bytes privately, has no stream insertion operator (so it cannot be logged by
// accident) and wipes its bytes when it dies or is assigned over. Only SecStringImpl and
// UnSecStringImpl (krcrypto.h) move text in and out.
//
//   orb::SecureString pin = SecStringImpl("1234");
//   std::string clear = UnSecStringImpl(pin);
#ifndef KRCRYPTO_SECURE_STRING_H_
#define KRCRYPTO_SECURE_STRING_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace orb {

class SecureString {
 public:
  SecureString() = default;
  explicit SecureString(std::string_view text) : bytes_(text) {}
  SecureString(const SecureString& other) = default;
  SecureString(SecureString&& other) noexcept : bytes_(std::move(other.bytes_)) { other.wipe(); }
  SecureString& operator=(const SecureString& other) {
    if (this != &other) {
      wipe();
      bytes_ = other.bytes_;
    }
    return *this;
  }
  SecureString& operator=(SecureString&& other) noexcept {
    if (this != &other) {
      wipe();
      bytes_.swap(other.bytes_);
      other.wipe();
    }
    return *this;
  }
  ~SecureString() { wipe(); }

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  // The text itself; for UnSecStringImpl and code of the same kind.
  std::string_view reveal() const { return bytes_; }

  friend bool operator==(const SecureString& a, const SecureString& b) {
    return a.bytes_ == b.bytes_;
  }

 private:
  // Overwrites every byte the string holds (including spare capacity) before it is dropped.
  void wipe() noexcept {
    volatile char* p = bytes_.data();
    for (std::size_t i = 0, n = bytes_.capacity(); i < n; ++i) p[i] = 0;
    bytes_.clear();
  }

  std::string bytes_;
};

}  // namespace orb

#endif  // KRCRYPTO_SECURE_STRING_H_
