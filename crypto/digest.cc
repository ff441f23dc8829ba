// DgstSHA256: krcrypto's SHA-256, no engine needed.
#include <krcrypto/krcrypto.h>

#include "crypto/byte_strings.h"
#include "crypto/engine_call.h"
#include "mevhelp/ciphers.h"

namespace crypto = mevhelp::crypto;

namespace {

// No result literal: a failing sha256 is logged as the assertion report on "ret == 0".
constexpr crypto::CallSite kDgstSHA256{"DgstSHA256"};
constexpr std::size_t kDigestSize = 32;

}  // namespace

int DgstSHA256(const std::string& data, std::string& digest) {
  using crypto::Outcome;
  return crypto::without_engine(kDgstSHA256, [&] {
    const crypto::EngineInput in(data);
    unsigned char bytes[kDigestSize] = {};
    const int code = sha256(in.bytes(), in.length(), bytes);
    if (code != 0) return Outcome::failure(code);
    // The digest is 32 raw bytes, not hex, and may contain NUL, so the size is given instead of
    // relying on a terminator.
    digest.assign(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return Outcome::success();
  });
}
