/*
 * Acts as a small certificate authority whose key is made afresh at each start. start() creates
 * the key and a self-signed certificate with OpenSSL and loads both into the library's engine
 * kEngineId; sign() then has that engine answer certificate requests. Clients get the authority's
 * certificate in a Base64 form of its own, so start() has to succeed before either is of use.
 */
#include "ca.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <memory>

#include "mevhelp/base64.h"
#include "mevhelp/keystore.h"
#include "mevhelp/lumcrypto.h"

namespace signin {
namespace {

// Free must return void, which is why Bio uses BIO_free_all and not BIO_free, which returns int.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

std::string bio_text(BIO* bio) {
  char* data = nullptr;
  // data points into the BIO's own buffer, so the text is copied while the BIO lives.
  const long length = BIO_get_mem_data(bio, &data);
  return length > 0 ? std::string(data, static_cast<std::size_t>(length)) : std::string();
}

bool add_extension(X509* cert, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate is passed as both issuer and subject because it signs itself.
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) return false;
  // X509_add_ext stores a copy, so the extension is freed here whether or not it was added.
  const bool ok = X509_add_ext(cert, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return ok;
}

// A self-signed CA certificate for a fresh RSA key, both as PEM.
bool make_ca(std::string& key_pem, std::string& cert_pem) {
  Key key(EVP_RSA_gen(2048));
  Cert cert(X509_new());
  if (!key || !cert) return false;
  // The version field counts from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Valid from an hour ago, so a client whose clock runs somewhat behind still accepts it, and for
  // 365 days from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * 365);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Sample Service CA"), -1, -1,
                             0);
  X509_set_issuer_name(cert.get(), name);
  X509_set_pubkey(cert.get(), key.get());
  // "hash" is computed from the public key, so the key must be set before this. Signing comes last
  // because the signature covers everything set above.
  if (!add_extension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !add_extension(cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
      !add_extension(cert.get(), NID_subject_key_identifier, "hash") ||
      X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
    return false;
  }
  Bio key_bio(BIO_new(BIO_s_mem())), cert_bio(BIO_new(BIO_s_mem()));
  // No cipher is given, so the key is written as unencrypted PEM.
  if (PEM_write_bio_PrivateKey(key_bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
          1 ||
      PEM_write_bio_X509(cert_bio.get(), cert.get()) != 1) {
    return false;
  }
  key_pem = bio_text(key_bio.get());
  cert_pem = bio_text(cert_bio.get());
  return true;
}

}  // namespace

bool CertificateAuthority::start() {
  std::string key;
  if (!make_ca(key, certificate_)) return false;
  const long code = InitCrypto(kEngineId, "Sample Service CA", key, certificate_, certificate_);
  // Wipes this copy of the private key before the result is looked at, so it happens on failure
  // too.
  OPENSSL_cleanse(key.data(), key.size());
  return code == 0;
}

std::string CertificateAuthority::sign(const std::string& request) {
  // One request at a time reaches the engine. A failed signing gives an empty string.
  std::lock_guard lock(mutex_);
  std::string certificate;
  return SignCertificate(kEngineId, request, certificate) == 0 ? certificate : std::string();
}

// Joins the PEM body and encodes the whole PEM text again: body lines of 64, 64 and 20 characters
// become one of 148 between header and footer. A client must decode once to get the PEM back.
std::string CertificateAuthority::certificate_for_clients() const {
  // PEM keeps its body in lines of 64; the service sends the body on one line.
  std::string header, body, footer;
  std::size_t start = 0;
  int line_number = 0;
  while (start < certificate_.size()) {
    std::size_t end = certificate_.find('\n', start);
    // A last line without a line end still counts as a line.
    if (end == std::string::npos) end = certificate_.size();
    const std::string line = certificate_.substr(start, end - start);
    if (line_number == 0) {
      header = line;
    } else if (line.rfind("-----END", 0) == 0) {
      footer = line;
    } else {
      body += line;
    }
    ++line_number;
    start = end + 1;
  }
  const std::string three_lines = header + "\n" + body + "\n" + footer + "\n";
  return EncodeBase64(three_lines.data(), static_cast<unsigned int>(three_lines.size()));
}

}  // namespace signin
