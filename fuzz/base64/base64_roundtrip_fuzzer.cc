// Encodes arbitrary bytes and decodes the text back: the text must be 4 * ceil(n / 3)
// characters of the alphabet and '=', and decoding it must give the bytes again.
#include <mevhelp/base64.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "crypto/base64/base64_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const TX::CStringT text = EncodeBase64(size == 0 ? "" : bytes, static_cast<unsigned>(size));
  if (text.size() != mevhelp::base64::encoded_size(size)) std::abort();
  for (char c : text) {
    if (c != '=' && std::strchr(mevhelp::base64::kAlphabet, c) == nullptr) std::abort();
  }
  std::vector<unsigned char> out(text.size());
  unsigned len = static_cast<unsigned>(out.size());
  if (DecodeBase64(text.c_str(), out.data(), len) != 1 || len != size) std::abort();
  if (size != 0 && std::memcmp(out.data(), data, size) != 0) std::abort();
  return 0;
}
