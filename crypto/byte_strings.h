// The crypto functions' std::string values as engine inputs and as Base64 text.
//
// The engine counts bytes in 32-bit signed lengths. EngineInput is the one conversion from a
// string's size to such a length, and it is checked: a string the engine cannot take whole
// throws InputTooLarge, which with_engine and without_engine (engine_call.h) turn into
// kCryptoBadArgument and a log line, so no wrapper ever hands the engine a cut length.
//
//   const crypto::EngineInput in(data);     // throws InputTooLarge beyond 2^31 - 1 bytes
//   engine.run(&IKrCrypto::CryptoData, in.bytes(), in.length(), ...);
#ifndef MEVHELP_CRYPTO_BYTE_STRINGS_H_
#define MEVHELP_CRYPTO_BYTE_STRINGS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mevhelp::crypto {

// The engine's length for `size` bytes; nothing when a 32-bit signed length cannot hold it.
std::optional<int> engine_size(std::size_t size);

// What EngineInput throws: the size that did not fit.
struct InputTooLarge {
  std::size_t size;
};

// A string as the engine takes it: its bytes (or its NUL-terminated text) and its length.
// Holds a view of the string, which must outlive it.
class EngineInput {
 public:
  explicit EngineInput(const std::string& s);  // throws InputTooLarge

  const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(data_); }
  const char* text() const { return data_; }
  int length() const { return length_; }

 private:
  const char* data_;
  int length_;
};

// The Base64 text of `bytes` (all of them).
std::string base64_of(std::string_view bytes);

// The Base64 text of `bytes` for the engine: throws InputTooLarge, before any text is made,
// when the text would be longer than the engine takes.
std::string engine_base64_of(std::string_view bytes);

// The bytes of the Base64 `text`, read up to its first NUL (as DecodeBase64 reads it).
std::string bytes_of_base64(const std::string& text);

// The bytes of all of the Base64 `text`, a NUL included as a character of value 0.
std::string bytes_of_whole_base64(const std::string& text);

}  // namespace mevhelp::crypto

#endif  // MEVHELP_CRYPTO_BYTE_STRINGS_H_
