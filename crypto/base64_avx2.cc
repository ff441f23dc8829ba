// The AVX2 Base64 routines (placeholder until the vector code lands: scalar).
#include "crypto/base64_codec.h"

namespace mevhelp::base64 {

std::size_t encode_avx2(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap) {
  return encode_scalar(in, len, out, cap);
}

std::size_t decode_avx2(const char* in, std::size_t len, std::uint8_t* out, std::size_t cap) {
  return decode_scalar(in, len, out, cap);
}

}  // namespace mevhelp::base64
