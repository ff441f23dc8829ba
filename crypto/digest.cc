// DgstSHA256: krcrypto's SHA-256, no engine needed.
#include <krcrypto/krcrypto.h>

#include "crypto/byte_strings.h"
#include "crypto/engine_call.h"
#include "mevhelp/ciphers.h"

int DgstSHA256(const std::string& data, std::string& digest) {
  using mevhelp::crypto::engine_bytes;
  using mevhelp::crypto::engine_length;

  unsigned char bytes[32] = {};
  const int ret = sha256(engine_bytes(data), engine_length(data), bytes);
  if (ret != 0) {
    MEV_CRYPTO_ASSERT(ret == 0, "DgstSHA256");
    return ret;
  }
  digest.assign(reinterpret_cast<const char*>(bytes), sizeof bytes);
  return 0;
}
