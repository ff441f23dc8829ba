// Decodes (and encodes) arbitrary bytes into buffers of arbitrary capacity. The buffers are
// exactly as large as the capacity passed, so AddressSanitizer reports any write beyond it;
// the scalar and the run-time-chosen routines must agree byte for byte.
//
// Input: two bytes of capacity (little-endian), then the text.
#include <mevhelp/base64.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/base64/base64_codec.h"

namespace b64 = mevhelp::base64;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t cap = data[0] | std::size_t{data[1]} << 8;
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const int len = static_cast<int>(text.size());

  std::vector<char> chosen(cap);
  std::vector<std::uint8_t> scalar(cap);
  const int got = xbase64_decode(text.data(), len, chosen.data(), static_cast<int>(cap));
  const std::size_t want = b64::decode_scalar(text.data(), text.size(), scalar.data(), cap);
  if (got < 0 || static_cast<std::size_t>(got) != want || want > cap ||
      want > text.size() / 4 * 3 || std::memcmp(chosen.data(), scalar.data(), cap) != 0) {
    std::abort();
  }

  std::vector<unsigned char> out(cap);
  unsigned out_len = static_cast<unsigned>(cap);
  if (DecodeBase64(text.c_str(), out.data(), out_len) != 1 || out_len > cap) std::abort();

  std::vector<char> encoded(cap);
  const int chars = xbase64_encode(text.data(), len, encoded.data(), static_cast<int>(cap));
  if (chars < 0 || static_cast<std::size_t>(chars) > cap || chars % 4 != 0) std::abort();
  return 0;
}
