// An output that the engine fills with a buffer of its own (pointer and 32-bit length).
//
// Null and 0 until the engine fills it; released with the engine's Free when it dies, also when
// the pointer is null, so every engine buffer goes back exactly once and is wiped on the way.
// Byte is unsigned char for data outputs and char for text outputs.
//
//   EngineBytes out;
//   engine->RsaSign(text, length, out.ptr(), out.len());
//   signature = out.bytes();   // a copy; the buffer is released when `out` dies
#ifndef MEVHELP_CRYPTO_ENGINE_OUTPUT_H_
#define MEVHELP_CRYPTO_ENGINE_OUTPUT_H_

#include <krcrypto/krcrypto.h>

#include <cstddef>
#include <string>

namespace mevhelp::crypto {

template <class Byte>
class EngineOutput {
 public:
  EngineOutput() = default;
  EngineOutput(const EngineOutput&) = delete;
  EngineOutput& operator=(const EngineOutput&) = delete;
  ~EngineOutput() { release(); }

  // Addresses to hand to the engine.
  Byte** ptr() { return &data_; }
  int* len() { return &length_; }

  bool is_null() const { return data_ == nullptr; }
  Byte* data() const { return data_; }
  int length() const { return length_; }
  // The bytes (pointer and length); empty for null or a negative length.
  std::string bytes() const {
    if (data_ == nullptr || length_ <= 0) return {};
    return std::string(reinterpret_cast<const char*>(data_), static_cast<std::size_t>(length_));
  }
  // The output read as NUL-terminated text; empty for null.
  std::string text() const {
    return data_ == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data_));
  }

  // Frees now (Free is called exactly once per output, null or not).
  void release() {
    if (!released_) {
      released_ = true;
      Free(data_);
      data_ = nullptr;
      length_ = 0;
    }
  }

 private:
  Byte* data_ = nullptr;
  int length_ = 0;
  bool released_ = false;
};
using EngineBytes = EngineOutput<unsigned char>;
using EngineText = EngineOutput<char>;

}  // namespace mevhelp::crypto

#endif  // MEVHELP_CRYPTO_ENGINE_OUTPUT_H_
