/*
 * Computes RSA, AES, SHA-256 and Base64 results with OpenSSL for comparison with the engine's.
 * Keys arrive as PEM and are parsed anew on every call; encryption, decryption and signing with
 * RSA share pkey_operation and differ in the key, setup and operation they hand it. Smart pointers
 * own the OpenSSL objects, so an early return frees them. The RSA operations and gcm_open clear
 * OpenSSL's error queue, which belongs to the thread and would otherwise carry their failures into
 * later calls.
 */
#include "support/openssl_reference.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace testing_pki {
namespace {

// The free function is part of the type, so the deleter holds no state and a null pointer is never
// passed to it by unique_ptr.
template <class T, void (*F)(T*)>
struct Deleter {
  void operator()(T* p) const { F(p); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

const unsigned char* u(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// The BIO reads straight from the string's memory without a copy, so `pem` must outlive it.
BioPtr read_bio(const std::string& pem) {
  return BioPtr(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
}

PkeyPtr private_key(const std::string& pem) {
  PkeyPtr key(PEM_read_bio_PrivateKey(read_bio(pem).get(), nullptr, nullptr, nullptr));
  if (!key) ADD_FAILURE() << "the reference could not read a private key";
  return key;
}

// Picks the parser by the end of the PEM label, so "RSA PRIVATE KEY-----" counts as a private key
// as well. The private key is looked for first and comes back as the whole pair, which serves
// wherever a public key is needed.
PkeyPtr public_key(const std::string& pem) {
  PkeyPtr key;
  if (pem.find("PRIVATE KEY-----") != std::string::npos) {
    key = private_key(pem);
  } else if (pem.find("CERTIFICATE-----") != std::string::npos) {
    X509Ptr cert(PEM_read_bio_X509(read_bio(pem).get(), nullptr, nullptr, nullptr));
    // X509_get_pubkey returns a reference of its own, so the key outlives the certificate.
    if (cert) key.reset(X509_get_pubkey(cert.get()));
  } else {
    key.reset(PEM_read_bio_PUBKEY(read_bio(pem).get(), nullptr, nullptr, nullptr));
  }
  if (!key) ADD_FAILURE() << "the reference could not read a public key";
  return key;
}

// Sizes are in bytes. Anything but 16 or 24 selects AES-256, which reads 32 bytes of key.
const EVP_CIPHER* aes(std::size_t key_size, bool gcm) {
  if (key_size == 16) return gcm ? EVP_aes_128_gcm() : EVP_aes_128_cbc();
  if (key_size == 24) return gcm ? EVP_aes_192_gcm() : EVP_aes_192_cbc();
  return gcm ? EVP_aes_256_gcm() : EVP_aes_256_cbc();
}

// An EVP_PKEY operation with its context set up by `init`, run the usual way: once for the
// size, once for the bytes. Empty when it fails, which fails the test when `what` names it.
template <class Init, class Operation>
std::string pkey_operation(const PkeyPtr& key, Init init, Operation operation,
                           const std::string& input, const char* what) {
  // A null key leaves the context null, and the call falls through to the empty result.
  PkeyCtxPtr ctx(key ? EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr) : nullptr);
  std::size_t n = 0;
  std::string out;
  // The size query gives an upper bound: decrypting with a 2048-bit key reports 256 even if the
  // plain text is 32 bytes. The second call sets n to the real length, hence the second resize.
  if (ctx && init(ctx.get()) && operation(ctx.get(), nullptr, &n, u(input), input.size()) == 1) {
    out.resize(n);
    if (operation(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n, u(input),
                  input.size()) == 1) {
      out.resize(n);
    } else {
      out.clear();
    }
  }
  ERR_clear_error();
  if (out.empty() && what != nullptr) ADD_FAILURE() << "the reference's " << what << " failed";
  return out;
}

// Must follow the init call, since the padding belongs to an operation. These setters report
// failure as 0 or a negative number, so a plain truth test would take -2 for success.
bool set_oaep(EVP_PKEY_CTX* ctx) {
  return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) > 0 &&
         EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256()) > 0 &&
         EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256()) > 0;
}

// Naming the digest makes OpenSSL put the SHA-256 identifier into the padding and expect a 32-byte
// input.
bool set_pkcs1_sha256(EVP_PKEY_CTX* ctx) {
  return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
         EVP_PKEY_CTX_set_signature_md(ctx, EVP_sha256()) > 0;
}

}  // namespace

// OAEP with SHA-256 costs 2 * 32 + 2 bytes, so a 2048-bit key takes at most 256 - 66 = 190 bytes
// of plain text.
std::string oaep_encrypt(const std::string& cert_or_public_pem, const std::string& plain) {
  return pkey_operation(
      public_key(cert_or_public_pem),
      [](EVP_PKEY_CTX* ctx) { return EVP_PKEY_encrypt_init(ctx) == 1 && set_oaep(ctx); },
      EVP_PKEY_encrypt, plain, "OAEP encryption");
}

// No operation name is passed, so a key that does not open the data gives the marker text without
// failing the test; a key that cannot be parsed still fails it.
std::string oaep_decrypt(const std::string& key_pem, const std::string& wrapped) {
  const std::string plain = pkey_operation(
      private_key(key_pem),
      [](EVP_PKEY_CTX* ctx) { return EVP_PKEY_decrypt_init(ctx) == 1 && set_oaep(ctx); },
      EVP_PKEY_decrypt, wrapped, nullptr);
  return plain.empty() ? "<decryption failed>" : plain;
}

std::string sign_digest(const std::string& key_pem, const std::string& digest) {
  return pkey_operation(
      private_key(key_pem),
      [](EVP_PKEY_CTX* ctx) { return EVP_PKEY_sign_init(ctx) == 1 && set_pkcs1_sha256(ctx); },
      EVP_PKEY_sign, digest, "signing");
}

bool verify_digest(const std::string& cert_or_public_pem, const std::string& digest,
                   const std::string& signature) {
  PkeyPtr key = public_key(cert_or_public_pem);
  if (!key) return false;
  PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  // EVP_PKEY_verify gives 0 for a mismatch and may give a negative number for other errors, so
  // only 1 counts as verified.
  const bool ok =
      ctx && EVP_PKEY_verify_init(ctx.get()) == 1 && set_pkcs1_sha256(ctx.get()) &&
      EVP_PKEY_verify(ctx.get(), u(signature), signature.size(), u(digest), digest.size()) == 1;
  ERR_clear_error();
  return ok;
}

std::string aes_cbc(const std::string& key, const std::string& iv, const std::string& data,
                    bool encrypt) {
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  // Padding adds 1 to 16 bytes, so one extra block is enough. Encrypting 20 bytes reserves 36: the
  // update writes 16, the final call 16 more, and the result is cut to 32.
  std::string out(data.size() + 16, '\0');
  int n = 0;
  int tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  const bool ok = ctx &&
                  EVP_CipherInit_ex2(ctx.get(), aes(key.size(), false), u(key), u(iv),
                                     encrypt ? 1 : 0, nullptr) == 1 &&
                  EVP_CipherUpdate(ctx.get(), o, &n, u(data), static_cast<int>(data.size())) == 1 &&
                  EVP_CipherFinal_ex(ctx.get(), o + n, &tail) == 1;
  if (!ok) ADD_FAILURE() << "reference AES-CBC failed";
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

bool gcm_open(const std::string& key, const std::string& sealed, std::string* plain) {
  // 28 is the nonce (12) plus the tag (16), so input of exactly that size has an empty body. For
  // 100 bytes the body is the 72 bytes from offset 12 and the tag starts at 84.
  if (sealed.size() < 28) return false;
  const std::string nonce = sealed.substr(0, 12);
  const std::string body = sealed.substr(12, sealed.size() - 28);
  std::string tag = sealed.substr(sealed.size() - 16);
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  std::string out(body.size() + 16, '\0');
  int n = 0;
  int tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // The tag has to be set before the final call, which is where it is compared.
  const bool ok =
      ctx &&
      EVP_DecryptInit_ex2(ctx.get(), aes(key.size(), true), u(key), u(nonce), nullptr) == 1 &&
      EVP_DecryptUpdate(ctx.get(), o, &n, u(body), static_cast<int>(body.size())) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), o + n, &tail) == 1;
  ERR_clear_error();
  out.resize(static_cast<std::size_t>(n + tail));
  // The update has already decrypted into `out` before the tag is checked, so the caller's string
  // is written after success alone.
  if (ok) *plain = out;
  return ok;
}

std::string sha256_of(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), digest, &n, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<char*>(digest), n);
}

std::string base64(const std::string& bytes) {
  // Four characters for every three bytes begun, plus the NUL that EVP_EncodeBlock appends: 10
  // bytes need 4 * 4 + 1 = 17, of which 16 are kept.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), u(bytes),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string unbase64(const std::string& text) {
  std::string out(text.size(), '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), u(text),
                          static_cast<int>(text.size()));
  if (n < 0) return "<not base64>";
  // EVP_DecodeBlock counts the padding as zero bytes.
  if (text.size() >= 1 && text[text.size() - 1] == '=') --n;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --n;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string public_pem(const std::string& key_or_cert_pem) {
  PkeyPtr key = public_key(key_or_cert_pem);
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!key || PEM_write_bio_PUBKEY(bio.get(), key.get()) != 1) return {};
  char* data = nullptr;
  // The BIO still owns this memory, so it is copied out before the BIO goes.
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

std::string public_der(const std::string& key_or_cert_pem) {
  PkeyPtr key = public_key(key_or_cert_pem);
  // Starting from null makes i2d_PUBKEY allocate the buffer, which is then ours to release with
  // OPENSSL_free.
  unsigned char* der = nullptr;
  const int n = key ? i2d_PUBKEY(key.get(), &der) : -1;
  if (n <= 0) return {};
  std::string out(reinterpret_cast<char*>(der), static_cast<std::size_t>(n));
  OPENSSL_free(der);
  return out;
}

}  // namespace testing_pki
