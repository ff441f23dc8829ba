#include <windows.h>
// wincrypt.h builds on the types that windows.h declares.
#include <wincrypt.h>

#include "crypto/base64/reference_encoder.h"

namespace base64_test {

std::string reference_encode(const std::string& bytes) {
  if (bytes.empty()) return {};
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  DWORD size = 0;
  if (!CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, nullptr, &size)) {
    return "(CryptBinaryToStringA failed)";
  }
  std::string text(size, '\0');
  if (!CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, text.data(), &size)) {
    return "(CryptBinaryToStringA failed)";
  }
  text.resize(size);  // the second call counts the text without its terminator
  return text;
}

}  // namespace base64_test
