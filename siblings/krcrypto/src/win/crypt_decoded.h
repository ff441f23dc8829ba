// Structures that crypt32 decodes from DER, owned until they go out of scope.
#ifndef KRCRYPTO_SRC_WIN_CRYPT_DECODED_H_
#define KRCRYPTO_SRC_WIN_CRYPT_DECODED_H_

// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include <memory>

namespace krcrypto {

struct LocalRelease {
  void operator()(void* p) const { LocalFree(p); }
};
template <class T>
using Decoded = std::unique_ptr<T, LocalRelease>;

// The structure that crypt32 decodes from `der` as `type` (X509_CERT, X509_UNICODE_NAME, ...),
// or null when the bytes are not one.
template <class T>
Decoded<T> decode(LPCSTR type, const BYTE* der, DWORD size) {
  void* out = nullptr;
  DWORD out_size = 0;
  if (!CryptDecodeObjectEx(X509_ASN_ENCODING, type, der, size, CRYPT_DECODE_ALLOC_FLAG, nullptr,
                           &out, &out_size)) {
    return nullptr;
  }
  return Decoded<T>(static_cast<T*>(out));
}

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_WIN_CRYPT_DECODED_H_
