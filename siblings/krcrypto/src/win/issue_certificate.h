// Issuing a certificate for a certificate request, as a CA engine does.
#ifndef KRCRYPTO_SRC_WIN_ISSUE_CERTIFICATE_H_
#define KRCRYPTO_SRC_WIN_ISSUE_CERTIFICATE_H_

#include "certificate.h"
#include "der.h"
#include "rsa_key.h"

namespace krcrypto {

// Checks the request's own signature (kKrBadSignature; kKrUnreadableCertificate when `request`
// is not a PKCS#10 request), then issues a certificate for its subject and public key:
// version 3, the given serial in the top bits and 64 random bits below (so serials never
// repeat), valid from now for 365 days, not a CA, the request's subjectAltName copied, signed
// with SHA-256 by `issuer_key` as `issuer`. `out` receives its DER form.
// Whether the DER is a PKCS#10 certificate request (its signature unchecked).
bool is_certificate_request(der::View request);

int issue_certificate(der::View request, int serial, const RsaKey& issuer_key,
                      const Certificate& issuer, der::Bytes* out);

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_WIN_ISSUE_CERTIFICATE_H_
