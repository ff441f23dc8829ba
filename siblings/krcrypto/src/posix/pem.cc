#include "pem.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <limits>

namespace krcrypto {
namespace {

// Refuses every pass-phrase request instead of asking the terminal.
int no_pass_phrase(char*, int, int, void*) { return 0; }

BioPtr read_bio(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
  return BioPtr(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  if (n <= 0 || data == nullptr) return {};
  return std::string(data, static_cast<std::size_t>(n));
}

template <class Fn>
std::string write_with(Fn&& write) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || write(bio.get()) != 1) {
    ERR_clear_error();
    return {};
  }
  return bio_text(bio.get());
}

}  // namespace

PkeyPtr read_private_key(std::string_view pem) {
  BioPtr bio = read_bio(pem);
  PkeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, no_pass_phrase, nullptr) : nullptr);
  ERR_clear_error();
  return key;
}

PkeyPtr read_public_key(std::string_view pem) {
  BioPtr bio = read_bio(pem);
  PkeyPtr key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, no_pass_phrase, nullptr) : nullptr);
  ERR_clear_error();
  return key;
}

X509ReqPtr read_request(std::string_view pem) {
  BioPtr bio = read_bio(pem);
  X509ReqPtr req(bio ? PEM_read_bio_X509_REQ(bio.get(), nullptr, no_pass_phrase, nullptr)
                     : nullptr);
  ERR_clear_error();
  return req;
}

std::vector<X509Ptr> read_certificates(std::string_view pem) {
  std::vector<X509Ptr> certs;
  BioPtr bio = read_bio(pem);
  if (!bio) return certs;
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, no_pass_phrase, nullptr)) {
    certs.emplace_back(cert);
  }
  // The loop ends at the end of the text (no start line) or at a broken certificate.
  const unsigned long err = ERR_peek_last_error();
  const bool clean_end =
      ERR_GET_LIB(err) == ERR_LIB_PEM && ERR_GET_REASON(err) == PEM_R_NO_START_LINE;
  ERR_clear_error();
  if (!clean_end) certs.clear();
  return certs;
}

SecureBytes write_private_key(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_secmem()));
  if (!bio ||
      PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    ERR_clear_error();
    return {};
  }
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  if (n <= 0 || data == nullptr) return {};
  SecureBytes out(reinterpret_cast<const unsigned char*>(data), static_cast<std::size_t>(n));
  return out;
}

std::string write_public_key(EVP_PKEY* key) {
  return write_with([key](BIO* b) { return PEM_write_bio_PUBKEY(b, key); });
}

std::string write_certificate(X509* cert) {
  return write_with([cert](BIO* b) { return PEM_write_bio_X509(b, cert); });
}

std::string write_request(X509_REQ* req) {
  return write_with([req](BIO* b) { return PEM_write_bio_X509_REQ(b, req); });
}

std::vector<unsigned char> public_key_der(EVP_PKEY* key) {
  const int n = i2d_PUBKEY(key, nullptr);
  if (n <= 0) {
    ERR_clear_error();
    return {};
  }
  std::vector<unsigned char> der(static_cast<std::size_t>(n));
  unsigned char* p = der.data();
  if (i2d_PUBKEY(key, &p) != n) {
    ERR_clear_error();
    return {};
  }
  return der;
}

}  // namespace krcrypto
