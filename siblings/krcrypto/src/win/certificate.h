// X.509 certificates over crypt32: parsing, their public keys and the names they carry.
#ifndef KRCRYPTO_SRC_WIN_CERTIFICATE_H_
#define KRCRYPTO_SRC_WIN_CERTIFICATE_H_

// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "der.h"
#include "rsa_key.h"

namespace krcrypto {

class Certificate {
 public:
  // nullopt when the DER does not parse as a certificate.
  static std::optional<Certificate> from_der(der::View der);
  Certificate(Certificate&& other) noexcept : context_(other.context_) { other.context_ = nullptr; }
  Certificate& operator=(Certificate&& other) noexcept;
  Certificate(const Certificate& other);
  Certificate& operator=(const Certificate&) = delete;
  ~Certificate();

  PCCERT_CONTEXT context() const { return context_; }
  der::View der() const { return der::View(context_->pbCertEncoded, context_->cbCertEncoded); }
  bool operator==(const Certificate& other) const;

  // Its subject's RSA public key; nullopt when the key is not RSA.
  std::optional<RsaKey> public_key() const;
  // Whether it names `name`: a subject CN or emailAddress, or a subjectAltName DNS name or
  // e-mail address, equal to it ignoring ASCII case. An empty name names nobody.
  bool names(std::string_view name) const;
  // The certificate as PEM text.
  std::string pem() const;

 private:
  explicit Certificate(PCCERT_CONTEXT context) : context_(context) {}
  PCCERT_CONTEXT context_;
};

// Every certificate of a PEM text, in order; empty when there is none, when a block is
// damaged or when a certificate does not parse. Blocks of other labels are passed over.
std::vector<Certificate> read_certificates(std::string_view pem);

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_WIN_CERTIFICATE_H_
