// Standard Base64 (RFC 4648, with padding) as the engine reads and writes it, and lower-case
// hex. Decoding is strict: only the Base64 alphabet, padding only at the very end, whole
// groups of four; white space (line breaks of PEM bodies and wrapped texts) is skipped.
#ifndef KRCRYPTO_SRC_BASE64_H_
#define KRCRYPTO_SRC_BASE64_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "secure_bytes.h"

namespace krcrypto {

// No line breaks.
std::string base64_encode(const unsigned char* p, std::size_t n);
// nullopt when the text is not Base64.
std::optional<SecureBytes> base64_decode(std::string_view text);

std::string hex(const unsigned char* p, std::size_t n);

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_BASE64_H_
