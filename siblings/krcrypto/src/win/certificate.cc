/*
 * Owns one reference to a crypt32 certificate context and reads the certificate's key, names and
 * encoding out of it. from_der is the way in from bytes, and read_certificates applies it to each
 * certificate block of a PEM text. The views the methods take point into the context, so they are
 * valid only while a reference to it is held.
 */
#include "certificate.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "pem.h"
#include "x509_names.h"

namespace krcrypto {
namespace {

// The subjectAltName extension's value (GeneralNames DER), or empty.
der::View alt_name_value(const CERT_INFO& info) {
  const CERT_EXTENSION* ext =
      CertFindExtension(szOID_SUBJECT_ALT_NAME2, info.cExtension, info.rgExtension);
  return ext != nullptr ? der::View(ext->Value.pbData, ext->Value.cbData) : der::View();
}

}  // namespace

std::optional<Certificate> Certificate::from_der(der::View der) {
  // Exactly one DER element: crypt32 would pass over bytes after it.
  der::Reader r(der);
  // The size limit keeps the cast to DWORD below from truncating.
  if (!r.skip(der::kSequence) || !r.done() || der.size() > MAXDWORD) return std::nullopt;
  PCCERT_CONTEXT context =
      CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
  if (context == nullptr) return std::nullopt;
  return Certificate(context);
}

Certificate& Certificate::operator=(Certificate&& other) noexcept {
  // Without this test, self-assignment would free the context and then go on using it.
  if (this != &other) {
    if (context_ != nullptr) CertFreeCertificateContext(context_);
    context_ = other.context_;
    other.context_ = nullptr;
  }
  return *this;
}

// Adds a reference to the same context instead of copying the bytes; each object then releases its
// own reference.
Certificate::Certificate(const Certificate& other)
    : context_(CertDuplicateCertificateContext(other.context_)) {}

Certificate::~Certificate() {
  if (context_ != nullptr) CertFreeCertificateContext(context_);
}

bool Certificate::operator==(const Certificate& other) const {
  return std::ranges::equal(der(), other.der());
}

std::optional<RsaKey> Certificate::public_key() const {
  const CERT_PUBLIC_KEY_INFO& info = context_->pCertInfo->SubjectPublicKeyInfo;
  // from_public_key gets bytes without a bit count, so a BIT STRING with unused bits is refused
  // here.
  if (info.Algorithm.pszObjId == nullptr ||
      std::strcmp(info.Algorithm.pszObjId, szOID_RSA_RSA) != 0 || info.PublicKey.cUnusedBits != 0) {
    return std::nullopt;
  }
  return RsaKey::from_public_key(der::View(info.PublicKey.pbData, info.PublicKey.cbData));
}

bool Certificate::names(std::string_view name) const {
  if (name.empty()) return false;
  const CERT_INFO& info = *context_->pCertInfo;
  return subject_names(der::View(info.Subject.pbData, info.Subject.cbData), name) ||
         alt_names(alt_name_value(info), name);
}

std::string Certificate::pem() const { return write_public_pem("CERTIFICATE", der()); }

std::vector<Certificate> read_certificates(std::string_view pem) {
  std::vector<Certificate> certs;
  std::optional<std::vector<PemBlock>> blocks = read_pem(pem);
  if (!blocks) return certs;
  for (const PemBlock& block : *blocks) {
    if (block.label != "CERTIFICATE" && block.label != "X509 CERTIFICATE") continue;
    std::optional<Certificate> cert = Certificate::from_der(der::view(block.der));
    // One bad certificate discards those already read, so a caller cannot take part of a list for
    // the whole.
    if (!cert) return {};
    certs.push_back(std::move(*cert));
  }
  return certs;
}

}  // namespace krcrypto
