// Chooses the Base64 routines for this processor, once per process.
#include "crypto/base64/base64_codec.h"

namespace mevhelp::base64 {
namespace {

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
constexpr bool kX86 = true;
// The comma operator runs __builtin_cpu_init() before the query, so the answer holds even when a
// static initialiser asks early. The builtin needs its feature name as a string literal, hence a
// macro.
#define MEVHELP_CPU_SUPPORTS(feature) (__builtin_cpu_init(), __builtin_cpu_supports(feature) != 0)
#else
constexpr bool kX86 = false;
// Drops its argument, so other targets never name the x86 builtins.
#define MEVHELP_CPU_SUPPORTS(feature) false
#endif

}  // namespace

// Function-local constants are initialised once, without a race, on the first call.
bool avx2_available() {
  static const bool available = kX86 && MEVHELP_CPU_SUPPORTS("avx2");
  return available;
}

bool ssse3_available() {
  static const bool available = kX86 && MEVHELP_CPU_SUPPORTS("ssse3");
  return available;
}

Path chosen_path() {
  // The widest set is tested first: processors with AVX2 report SSSE3 too, so the reverse order
  // would never reach kAvx2.
  static const Path path = avx2_available()    ? Path::kAvx2
                           : ssse3_available() ? Path::kSsse3
                                               : Path::kScalar;
  return path;
}

std::size_t encode(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap) {
  // Without a default label, compilers can warn when a new Path has no case.
  switch (chosen_path()) {
    case Path::kAvx2:
      return encode_avx2(in, len, out, cap);
    case Path::kSsse3:
      return encode_ssse3(in, len, out, cap);
    case Path::kScalar:
      break;
  }
  return encode_scalar(in, len, out, cap);
}

std::size_t decode(const char* in, std::size_t len, std::uint8_t* out, std::size_t cap) {
  switch (chosen_path()) {
    case Path::kAvx2:
      return decode_avx2(in, len, out, cap);
    case Path::kSsse3:
      return decode_ssse3(in, len, out, cap);
    case Path::kScalar:
      break;
  }
  return decode_scalar(in, len, out, cap);
}

}  // namespace mevhelp::base64
