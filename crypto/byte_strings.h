// The crypto functions' std::string values as engine bytes and as Base64 text.
#ifndef MEVHELP_CRYPTO_BYTE_STRINGS_H_
#define MEVHELP_CRYPTO_BYTE_STRINGS_H_

#include <string>
#include <string_view>

namespace mevhelp::crypto {

// The Base64 text of `bytes` (all of them).
std::string base64_of(std::string_view bytes);

// The bytes of the Base64 `text`, read up to its first NUL (as DecodeBase64 reads it), into
// a buffer as long as the whole text.
std::string bytes_of_base64(const std::string& text);

// The bytes of all of the Base64 `text`, a NUL included as a character of value 0.
std::string bytes_of_whole_base64(const std::string& text);

// The bytes of a std::string as the engine takes them.
inline const unsigned char* engine_bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}
inline int engine_length(const std::string& s) { return static_cast<int>(s.size()); }

}  // namespace mevhelp::crypto

#endif  // MEVHELP_CRYPTO_BYTE_STRINGS_H_
