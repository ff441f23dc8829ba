// The exported Base64 functions: argument checks and sizes around the codec's engine.
#include "mevhelp/base64.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>

#include "crypto/base64/base64_codec.h"

namespace {

namespace b64 = mevhelp::base64;

std::size_t non_negative(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// The raw layer reports its counts as int; they never exceed its int arguments.
int as_int(std::size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

}  // namespace

int xbase64_encode(char* in, int len, char* out, int outSize) {
  if (in == nullptr || out == nullptr) return 0;
  return as_int(b64::encode(reinterpret_cast<const std::uint8_t*>(in), non_negative(len), out,
                            non_negative(outSize)));
}

int xbase64_decode(char* in, int len, char* out, int outSize) {
  if (in == nullptr || out == nullptr) return 0;
  return as_int(b64::decode(in, non_negative(len), reinterpret_cast<std::uint8_t*>(out),
                            non_negative(outSize)));
}

int xbase64_calc_encode_buf_size(char* /*in*/, int len) {
  // Computed wide: lengths above about 1.6 GB would overflow int; they get INT_MAX.
  const std::int64_t size = std::int64_t{len / 3} * 4 + 4;
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

void helper_xbase64_init_decode_table() {
  // The table is a compile-time constant (b64::kDecodeTable): there is nothing left to build,
  // and so nothing that two threads could race on.
}

TX::CStringT EncodeBase64(const char* data, unsigned int len) {
  TX::CStringT text;
  if (data == nullptr) return text;
  const std::uint64_t wanted = std::uint64_t{len} / 3 * 4 + 4;
  if (wanted > text.max_size()) return text;  // beyond a 32-bit address space
  try {
    const auto size = static_cast<std::size_t>(wanted);
    text.resize(size);
    text.resize(b64::encode(reinterpret_cast<const std::uint8_t*>(data), len, text.data(), size));
  } catch (const std::exception&) {
    text.clear();  // out of memory: no exception leaves the library
  }
  return text;
}

int DecodeBase64(const char* text, unsigned char* out, unsigned int& len) {
  helper_xbase64_init_decode_table();
  if (out == nullptr) {
    len = 0;
    return 1;
  }
  std::memset(out, 0, len);
  const std::size_t chars = text == nullptr ? 0 : std::strlen(text);
  const std::size_t capacity = len;
  len = static_cast<unsigned int>(b64::decode(text, chars, out, capacity));
  return 1;
}
