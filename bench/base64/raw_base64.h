// The raw Base64 codec that the library's is measured against, one per system: OpenSSL's
// EVP_EncodeBlock / EVP_DecodeBlock where OpenSSL is (raw_openssl.cc), the system's own
// CryptBinaryToStringA / CryptStringToBinaryA on Windows (raw_crypt32.cc), where the mingw
// build has no OpenSSL.
#ifndef MEVHELP_BENCH_BASE64_RAW_BASE64_H_
#define MEVHELP_BENCH_BASE64_RAW_BASE64_H_

#include <cstddef>
#include <cstdint>

namespace raw_base64 {

// Its name for the work lines ("OpenSSL").
const char* name();

// Encodes `len` bytes into `out` (room for 4 * ceil(len / 3) characters and a NUL); gives the
// characters written.
std::size_t encode(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap);

// Decodes `len` characters of unbroken, padded Base64 into `out` (room for 3 * len / 4
// bytes); gives the bytes written.
std::size_t decode(const char* in, std::size_t len, std::uint8_t* out, std::size_t cap);

}  // namespace raw_base64

#endif  // MEVHELP_BENCH_BASE64_RAW_BASE64_H_
