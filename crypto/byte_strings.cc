#include "crypto/byte_strings.h"

#include "mevhelp/base64.h"

namespace mevhelp::crypto {

std::string base64_of(std::string_view bytes) {
  return EncodeBase64(bytes.data(), static_cast<unsigned int>(bytes.size())).str();
}

std::string bytes_of_base64(const std::string& text) {
  std::string bytes(text.size(), '\0');
  unsigned int length = static_cast<unsigned int>(bytes.size());
  DecodeBase64(text.c_str(), reinterpret_cast<unsigned char*>(bytes.data()), length);
  bytes.resize(length);
  return bytes;
}

std::string bytes_of_whole_base64(const std::string& text) {
  helper_xbase64_init_decode_table();
  std::string bytes(text.size(), '\0');
  const int length = xbase64_decode(const_cast<char*>(text.data()), engine_length(text),
                                    bytes.data(), engine_length(bytes));
  bytes.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return bytes;
}

}  // namespace mevhelp::crypto
