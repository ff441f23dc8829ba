// wincrypt.h needs the types of windows.h, so the order of these two is kept.
// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include "base64/raw_base64.h"

namespace raw_base64 {

const char* name() { return "crypt32 CryptBinaryToStringA/CryptStringToBinaryA"; }

std::size_t encode(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap) {
  DWORD size = static_cast<DWORD>(cap);
  if (!CryptBinaryToStringA(in, static_cast<DWORD>(len), CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF,
                            out, &size)) {
    return 0;
  }
  return size;
}

std::size_t decode(const char* in, std::size_t len, std::uint8_t* out, std::size_t cap) {
  DWORD size = static_cast<DWORD>(cap);
  if (!CryptStringToBinaryA(in, static_cast<DWORD>(len), CRYPT_STRING_BASE64, out, &size, nullptr,
                            nullptr)) {
    return 0;
  }
  return size;
}

}  // namespace raw_base64
