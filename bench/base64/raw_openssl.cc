/*
 * Adapts OpenSSL's one-shot block calls to the raw_base64 interface, without using the capacities.
 */
#include <openssl/evp.h>

#include "base64/raw_base64.h"

namespace raw_base64 {

const char* name() { return "OpenSSL EVP_EncodeBlock/EVP_DecodeBlock"; }

std::size_t encode(const std::uint8_t* in, std::size_t len, char* out, std::size_t /*cap*/) {
  return static_cast<std::size_t>(
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out), in, static_cast<int>(len)));
}

std::size_t decode(const char* in, std::size_t len, std::uint8_t* out, std::size_t /*cap*/) {
  const int n =
      EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(in), static_cast<int>(len));
  // A refused input (-1) and an empty one both give 0; padding counts as decoded bytes, so "QQ=="
  // gives 3.
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace raw_base64
