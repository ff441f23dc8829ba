/*
 * Makes the test keys and certificates and checks results independently through OpenSSL. pki()
 * builds the set on its first call and keeps it for the life of the process; with
 * MEVHELP_CIPHERS_PKI_CACHE defined it first tries a file left by an earlier process. A fresh set
 * starts with the CA, because alice's and bob's certificates are then signed by an engine loaded
 * with the CA's key. A failed step that goes through require throws, so no test goes on with a
 * half-made set.
 */
#include "crypto/test_pki.h"

#include <krcrypto/krcrypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace ciphers_test {
namespace {

// The free function is a template argument, so the deleter has no state and a handle can be made
// from the raw pointer alone.
template <class T, void (*F)(T*)>
struct Release {
  void operator()(T* p) const { F(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Release<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Release<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Release<BIO, BIO_free_all>>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, Release<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Release<EVP_MD_CTX, EVP_MD_CTX_free>>;

void require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

// The BIO keeps ownership of the memory p points into, so the text is copied out while the BIO is
// still alive.
std::string bio_text(BIO* bio) {
  char* p = nullptr;
  const long n = BIO_get_mem_data(bio, &p);
  return std::string(p, static_cast<std::size_t>(n));
}

// Gives a null Cert when the text is not a PEM certificate. The BIO reads pem in place without
// copying it, which is fine because it dies before this function returns.
Cert read_cert(const std::string& pem) {
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  return Cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

// The certificate serves as both issuer and subject in the context, which fits only self-signed
// ones. X509_add_ext stores a copy, so ext is still ours to free.
void add_extension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  require(ext != nullptr && X509_add_ext(cert, ext, -1) == 1, "extension");
  X509_EXTENSION_free(ext);
}

// A new RSA-2048 key and a self-signed certificate for CN = `name`, valid for a day.
void self_signed(const char* name, bool ca, std::string* key_pem, std::string* cert_pem) {
  Key key(EVP_RSA_gen(2048));
  Cert cert(X509_new());
  require(key && cert, "key");
  X509_set_version(cert.get(), X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Valid from an hour ago, so a clock that runs slightly behind does not find the certificate not
  // yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 86400);
  // The key must be set before the extensions: the "hash" form of the subject key identifier is
  // computed from the public key.
  X509_set_pubkey(cert.get(), key.get());
  // This pointer belongs to the certificate. The entry is added in place, and the same name is
  // then copied as issuer, which makes the certificate self-issued.
  X509_NAME* subject = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  X509_set_issuer_name(cert.get(), subject);
  if (ca) {
    add_extension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(cert.get(), NID_subject_key_identifier, "hash");
  }
  // Signing comes last because the signature covers all the fields set above. X509_sign returns
  // the signature's size, hence the test for more than 0.
  require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign");

  Bio key_bio(BIO_new(BIO_s_mem()));
  Bio cert_bio(BIO_new(BIO_s_mem()));
  require(PEM_write_bio_PrivateKey(key_bio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                   nullptr) == 1 &&
              PEM_write_bio_X509(cert_bio.get(), cert.get()) == 1,
          "write");
  *key_pem = bio_text(key_bio.get());
  *cert_pem = bio_text(cert_bio.get());
}

// A key from CreateReqPrivatePair and its certificate issued by the CA through an engine.
void issued(const Pki& p, const char* name, int serial, std::string* key_pem,
            std::string* cert_pem) {
  char* request = nullptr;
  char* key = nullptr;
  require(CreateReqPrivatePair(name, "", &request, &key) == kKrOk, "request");
  IKrCrypto* ca = CreateCrypto();
  const char* names[1] = {"Test CA"};
  // The CA's certificate is passed twice, as the engine's own certificate and as the CA it trusts.
  require(ca->Init(names, 1, p.ca_key.c_str(), p.ca_crt.c_str(), p.ca_crt.c_str(), 1) == kKrOk,
          "CA engine");
  char* cert = nullptr;
  // The result is kept and the engine is shut down and deleted before the check, so a refused
  // request does not leave the engine behind.
  const int rc = ca->SignCertificate(request, serial, &cert);
  ca->Uninit();
  DeleteCrypto(ca);
  require(rc == kKrOk && cert != nullptr, "issue");
  *key_pem = key;
  *cert_pem = cert;
  ::Free(request);
  ::Free(key);
  ::Free(cert);
}

// The CA comes first, since issued() reads ca_key and ca_crt from p. Alice and bob take serials 2
// and 3 because self_signed() gives the CA serial 1.
Pki make_pki() {
  Pki p;
  self_signed("Test CA", true, &p.ca_key, &p.ca_crt);
  issued(p, "alice", 2, &p.alice_key, &p.alice_crt);
  issued(p, "bob", 3, &p.bob_key, &p.bob_crt);
  self_signed("mallory", false, &p.mallory_key, &p.mallory_crt);
  return p;
}

// This order is the layout of the cache file: store() writes by it and load_cached() reads by it,
// so a change makes existing files load into the wrong fields. The pointers are valid only as long
// as p.
std::vector<std::string*> fields(Pki& p) {
  return {&p.ca_key,  &p.ca_crt,  &p.alice_key,   &p.alice_crt,
          &p.bob_key, &p.bob_crt, &p.mallory_key, &p.mallory_crt};
}

constexpr char kSeparator[] = "=== next ===\n";

// Each test runs in a process of its own, so the keys are kept in the build folder for the
// next ones (made again when older than a month: the issued certificates last a year).
#ifdef MEVHELP_CIPHERS_PKI_CACHE
bool load_cached(Pki* p) {
  namespace fs = std::filesystem;
  const fs::path path(MEVHELP_CIPHERS_PKI_CACHE);
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  // A missing or unreadable file sets ec and counts as no cache.
  if (ec || fs::file_time_type::clock::now() - written > std::chrono::hours(24 * 30)) return false;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::size_t at = 0;
  // Each field runs up to the next separator, which is 13 characters without its NUL. A first
  // field of 100 bytes gives end = 100, and the next one starts at 113. A missing separator means
  // an incomplete file; fields read so far stay filled, so the caller must discard p on false.
  for (std::string* field : fields(*p)) {
    const std::size_t end = all.find(kSeparator, at);
    if (end == std::string::npos) return false;
    *field = all.substr(at, end - at);
    at = end + sizeof kSeparator - 1;
  }
  return true;
}

// Takes a copy because fields() needs an object it can point into without const.
void store(Pki p) {
  namespace fs = std::filesystem;
  const fs::path path(MEVHELP_CIPHERS_PKI_CACHE);
  // Written aside and renamed into place, so a test running at the same time reads either
  // nothing or the whole file.
  const fs::path temporary = path.string() + "." + std::to_string(std::random_device{}());
  {
    // The inner scope closes the stream, and so writes out its buffer, before the rename.
    std::ofstream out(temporary, std::ios::binary);
    for (std::string* field : fields(p)) out << *field << kSeparator;
  }
  std::error_code ec;
  // Errors go to ec instead of throwing: without a cache the next process just makes its own keys.
  // The leftover temporary is removed.
  fs::rename(temporary, path, ec);
  if (ec) fs::remove(temporary, ec);
}
#endif

}  // namespace

const Pki& pki() {
  // A local static is initialized once even when several threads make the first call.
  static const Pki made = [] {
#ifdef MEVHELP_CIPHERS_PKI_CACHE
    Pki cached;
    if (load_cached(&cached)) return cached;
    // Starts from a new object, since a failed load may have filled part of cached.
    Pki p = make_pki();
    store(p);
    return p;
#else
    return make_pki();
#endif
  }();
  return made;
}

// OpenSSL gets bare pointers here, so key must hold 16, 24 or 32 bytes to match the chosen cipher
// and iv 16. When decrypting, bad padding fails in the final step and throws.
std::string reference_aes_cbc(const std::string& key, const std::string& iv,
                              const std::string& data, bool encrypt) {
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                             : key.size() == 24 ? EVP_aes_192_cbc()
                                                : EVP_aes_256_cbc();
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  // Padding adds at most one 16-byte block, so 32 spare bytes are enough. Encrypting 16 bytes
  // gives n = 16 and tail = 16, and the result is cut to 32.
  std::string out(data.size() + 32, '\0');
  int n = 0, tail = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  require(
      EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) == 1 &&
          EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(data.data()),
                           static_cast<int>(data.size())) == 1 &&
          EVP_CipherFinal_ex(ctx.get(), o + n, &tail) == 1,
      "reference AES-CBC");
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

// An unreadable certificate and a wrong signature both give false rather than a throw. The &&
// order keeps a null certificate away from X509_get0_pubkey. EVP_DigestVerify can also return a
// negative error, so only 1 counts as a match.
bool reference_verify(const std::string& cert_pem, const std::string& data,
                      const std::string& signature) {
  Cert cert = read_cert(cert_pem);
  MdCtx ctx(EVP_MD_CTX_new());
  return cert &&
         EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr,
                              X509_get0_pubkey(cert.get())) == 1 &&
         EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                          signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                          data.size()) == 1;
}

}  // namespace ciphers_test
