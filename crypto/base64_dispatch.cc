// Chooses the Base64 routines for this processor, once per process.
#include "crypto/base64_codec.h"

namespace mevhelp::base64 {

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define MEVHELP_BASE64_X86 1
#endif

bool avx2_available() {
#ifdef MEVHELP_BASE64_X86
  // A function-local constant is initialised once, without a race, on the first call.
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
#else
  return false;
#endif
}

std::size_t encode(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap) {
  return avx2_available() ? encode_avx2(in, len, out, cap) : encode_scalar(in, len, out, cap);
}

std::size_t decode(const char* in, std::size_t len, std::uint8_t* out, std::size_t cap) {
  return avx2_available() ? decode_avx2(in, len, out, cap) : decode_scalar(in, len, out, cap);
}

}  // namespace mevhelp::base64
