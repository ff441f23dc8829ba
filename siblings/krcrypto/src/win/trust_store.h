// The trusted CA certificates of an engine, and chain verification against them through
// crypt32's chain building.
//
// A certificate is accepted when some element of its chain equals a loaded CA and no element
// up to that one carries an error other than an untrusted root, a partial chain or an unknown
// revocation status. Every loaded certificate is a trust anchor, so a certificate issued by a
// loaded intermediate CA verifies without its root. (A chain engine with an exclusive root
// store would say the same more directly, but Wine does not build one.)
#ifndef KRCRYPTO_SRC_WIN_TRUST_STORE_H_
#define KRCRYPTO_SRC_WIN_TRUST_STORE_H_

#include <vector>

#include "certificate.h"

namespace krcrypto {

class TrustStore {
 public:
  void load(std::vector<Certificate> cas) { cas_ = std::move(cas); }
  bool empty() const { return cas_.empty(); }
  std::size_t size() const { return cas_.size(); }

  // kKrOk when `cert` chains to a loaded CA (through `intermediates` where needed) and every
  // certificate up to that CA is valid now; otherwise kKrNoCa, kKrNotValidNow, kKrNotTrusted
  // or kKrInternal.
  int verify(const Certificate& cert, const std::vector<Certificate>& intermediates) const;

 private:
  std::vector<Certificate> cas_;
};

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_WIN_TRUST_STORE_H_
