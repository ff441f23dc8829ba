// The Base64 codec's engine, shared by the exported functions of mevhelp/base64.h.
//
// Every routine works on sizes in bytes and a capacity: it writes at most `cap` bytes to
// `out` and stops at the last whole group that fits (see mevhelp/base64.h for the rules).
// The scalar routines are the reference; the vector routines give the same bytes and the
// same result for every input and are used only where the processor has them.
#ifndef MEVHELP_CRYPTO_BASE64_CODEC_H_
#define MEVHELP_CRYPTO_BASE64_CODEC_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace mevhelp::base64 {

inline constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char kPad = '=';

// The decode table: each alphabet character maps to its 6-bit value, every other byte
// ('=' included) to 0. Built by the compiler, so it is complete before any thread reads it.
inline constexpr std::array<std::uint8_t, 256> kDecodeTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}();

// Characters needed to encode `len` bytes: 4 * ceil(len / 3).
constexpr std::size_t encoded_size(std::size_t len) { return (len + 2) / 3 * 4; }

// Encodes `len` bytes; returns the characters written (at most `cap`, whole groups).
std::size_t encode_scalar(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap);
// Decodes the whole groups of `len` characters; returns the bytes produced (at most `cap`).
std::size_t decode_scalar(const char* text, std::size_t len, std::uint8_t* out, std::size_t cap);

// The processor-chosen routines: AVX2 where available, else SSSE3, else scalar.
std::size_t encode(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap);
std::size_t decode(const char* in, std::size_t len, std::uint8_t* out, std::size_t cap);

// True when the AVX2 (SSSE3) routines below may run on this processor (x86, 32- or 64-bit).
bool avx2_available();
bool ssse3_available();

// The routines that encode() and decode() run on this processor, chosen once per process.
enum class Path { kScalar, kSsse3, kAvx2 };
Path chosen_path();

// The vector routines; call each only when its *_available() is true. Each handles the bulk
// of the input with vectors and the rest with the scalar routines.
std::size_t encode_avx2(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap);
std::size_t decode_avx2(const char* in, std::size_t len, std::uint8_t* out, std::size_t cap);
std::size_t encode_ssse3(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap);
std::size_t decode_ssse3(const char* in, std::size_t len, std::uint8_t* out, std::size_t cap);

}  // namespace mevhelp::base64

#endif  // MEVHELP_CRYPTO_BASE64_CODEC_H_
