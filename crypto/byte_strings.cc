#include "crypto/byte_strings.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "crypto/base64/base64_codec.h"

namespace mevhelp::crypto {

std::optional<int> engine_size(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  return static_cast<int>(size);
}

EngineInput::EngineInput(const std::string& s) : data_(s.c_str()), length_(0) {
  const std::optional<int> length = engine_size(s.size());
  if (!length) throw InputTooLarge{s.size()};
  length_ = *length;
}

// The codec is called with sizes in size_t here: the exported Base64 functions count in
// 32-bit values, which would cut strings of 4 GiB and more.
std::string base64_of(std::string_view bytes) {
  std::string text(base64::encoded_size(bytes.size()), '\0');
  text.resize(base64::encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                             text.data(), text.size()));
  return text;
}

std::string engine_base64_of(std::string_view bytes) {
  if (!engine_size(base64::encoded_size(bytes.size()))) throw InputTooLarge{bytes.size()};
  return base64_of(bytes);
}

namespace {

std::string decoded(const char* text, std::size_t length) {
  // Base64 never decodes to more bytes than it has characters.
  std::string bytes(length, '\0');
  bytes.resize(
      base64::decode(text, length, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  return bytes;
}

}  // namespace

std::string bytes_of_base64(const std::string& text) {
  return decoded(text.c_str(), std::strlen(text.c_str()));
}

std::string bytes_of_whole_base64(const std::string& text) {
  return decoded(text.data(), text.size());
}

}  // namespace mevhelp::crypto
