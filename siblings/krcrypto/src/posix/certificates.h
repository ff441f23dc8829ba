// Certificate checks and issuing.
#ifndef KRCRYPTO_SRC_CERTIFICATES_H_
#define KRCRYPTO_SRC_CERTIFICATES_H_

#include <string_view>
#include <vector>

#include "ossl.h"

namespace krcrypto {

// The trusted CA certificates of an engine. Every loaded certificate is a trust anchor, so a
// certificate issued by a loaded intermediate CA verifies without its root.
class TrustStore {
 public:
  TrustStore() = default;
  // kKrOk, or kKrInternal when the store cannot be made.
  int load(std::vector<X509Ptr> cas);
  bool empty() const { return cas_.empty(); }
  std::size_t size() const { return cas_.size(); }

  // kKrOk when `cert` chains to a loaded CA (through `intermediates` where needed) and every
  // certificate of the chain is valid now; otherwise kKrNoCa, kKrNotValidNow or
  // kKrNotTrusted.
  int verify(X509* cert, const std::vector<X509Ptr>& intermediates) const;

 private:
  std::vector<X509Ptr> cas_;
  X509StorePtr store_;
};

// Whether the certificate names `name`: a subject CN or emailAddress, or a subjectAltName
// DNS name or e-mail address, equal to it ignoring ASCII case.
bool names(X509* cert, std::string_view name);

// Checks the request's own signature (kKrBadSignature), then issues a certificate for its
// subject and public key: version 3, the given serial in the top bits and 64 random bits
// below (so serials never repeat), valid from now for 365 days, not a CA, the request's
// subjectAltName copied, signed with SHA-256 by `issuer_key` as `issuer`.
int issue_certificate(X509_REQ* request, int serial, EVP_PKEY* issuer_key, X509* issuer,
                      X509Ptr* out);

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_CERTIFICATES_H_
