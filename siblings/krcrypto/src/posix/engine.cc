/*
 * Runs the engine's operations on OpenSSL. Init loads the identity, key, certificates and CAs;
 * later calls typically clear their outputs, check arguments, take the lock, pick a key, let the
 * RSA or certificate functions work and hand out a new buffer. The engine's own private key signs,
 * issues and decrypts, while peer_key finds the public key to encrypt to or verify with. The lock
 * guards everything Init sets, and the private helpers expect their caller to hold it.
 */
#include "engine.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/opensslv.h>
#include <openssl/rand.h>

#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>

#include "buffers.h"
#include "engine_common.h"
#include "pem.h"
#include "rsa.h"
#include "symmetric.h"

namespace krcrypto {
namespace {

// A string_view cannot be built from a null pointer, so null becomes the empty text.
std::string_view view(const char* text) { return text == nullptr ? std::string_view() : text; }

// Matches the label right after "BEGIN ", so "PUBLIC KEY" does not match a "BEGIN RSA PUBLIC KEY"
// line.
bool has_pem_label(std::string_view text, std::string_view label) {
  return text.find(std::string("-----BEGIN ") + std::string(label) + "-----") !=
         std::string_view::npos;
}

}  // namespace

void Engine::clear() {
  identity_.clear();
  key_.reset();
  cert_.reset();
  chain_.clear();
  // Loading an empty list drops both the certificates and the store built from them.
  cas_.load({});
}

int Engine::Init(const char* const* names, int count, const char* key, const char* cert,
                 const char* ca, int /*flag*/) {
  std::lock_guard guard(lock_);
  // Done before any check, so a failed Init does not leave the previous key or identity in use.
  clear();
  if (count < 0 || (count > 0 && names == nullptr)) return kKrBadArgument;
  // Only the first name counts. Without one the identity is empty, and DecryptSessionKey then
  // refuses every name.
  std::string identity(count > 0 ? view(names[0]) : std::string_view());

  // From here on, what is read stays in locals until all of it has been accepted, so a bad
  // certificate cannot leave a new key behind.
  PkeyPtr private_key;
  if (!is_empty(key)) {
    private_key = read_private_key(key);
    if (!private_key || !is_rsa(private_key.get())) return kKrUnreadableKey;
  }
  X509Ptr own;
  std::vector<X509Ptr> chain;
  if (!is_empty(cert)) {
    std::vector<X509Ptr> certs = read_certificates(cert);
    if (certs.empty()) return kKrUnreadableCertificate;
    own = std::move(certs.front());
    // The first certificate is the engine's own; those after it form its chain.
    chain.assign(std::make_move_iterator(certs.begin() + 1), std::make_move_iterator(certs.end()));
    // A key or a certificate may be given alone; they are compared only when both are there.
    if (private_key && X509_check_private_key(own.get(), private_key.get()) != 1) {
      ERR_clear_error();
      return kKrKeyCertMismatch;
    }
  }
  std::vector<X509Ptr> cas;
  if (!is_empty(ca)) {
    cas = read_certificates(ca);
    // An absent CA text is fine, but one without a readable certificate is an error.
    if (cas.empty()) return kKrUnreadableCertificate;
  }
  // The last step that can fail; the assignments after it only move.
  if (int rc = cas_.load(std::move(cas)); rc != kKrOk) return rc;
  identity_ = std::move(identity);
  key_ = std::move(private_key);
  cert_ = std::move(own);
  chain_ = std::move(chain);
  return kKrOk;
}

int Engine::SelfTest() { return gcm_self_test(); }

int Engine::Uninit() {
  std::lock_guard guard(lock_);
  clear();
  return kKrOk;
}

int Engine::GetIdentity(char** name, int* length) {
  clear_out(name, length);
  if (name == nullptr) return kKrBadArgument;
  std::lock_guard guard(lock_);
  return hand_out_text(identity_, name, length);
}

int Engine::SignCertificate(const char* request, int serial, char** out) {
  // There is no length output, and the cast tells the template which kind of null this is.
  clear_out(out, static_cast<int*>(nullptr));
  if (is_empty(request) || out == nullptr) return kKrBadArgument;
  std::lock_guard guard(lock_);
  // Both are needed: the key signs, and the certificate supplies the issuer's name and key
  // identifier.
  if (!key_) return kKrNoPrivateKey;
  if (!cert_) return kKrNoCertificate;
  X509ReqPtr req = read_request(request);
  if (!req) return kKrUnreadableCertificate;
  X509Ptr issued;
  if (int rc = issue_certificate(req.get(), serial, key_.get(), cert_.get(), &issued);
      rc != kKrOk) {
    return rc;
  }
  const std::string pem = write_certificate(issued.get());
  if (pem.empty()) return kKrInternal;
  return hand_out_text(pem, out, nullptr);
}

int Engine::VerifyCertificate(const char* certificate, const char* name) {
  if (is_empty(certificate)) return kKrBadArgument;
  // Parsing needs no engine state, so it is done before taking the lock.
  std::vector<X509Ptr> certs = read_certificates(certificate);
  if (certs.empty()) return kKrUnreadableCertificate;
  std::lock_guard guard(lock_);
  X509* leaf = certs.front().get();
  std::vector<X509Ptr> intermediates(std::make_move_iterator(certs.begin() + 1),
                                     std::make_move_iterator(certs.end()));
  // Trust is settled before the name, so kKrWrongName implies that the chain verified. A null or
  // empty name skips the name check.
  if (int rc = cas_.verify(leaf, intermediates); rc != kKrOk) return rc;
  if (!is_empty(name) && !names(leaf, name)) return kKrWrongName;
  return kKrOk;
}

int Engine::GetCertificate(char** pem, int* length) {
  clear_out(pem, length);
  if (pem == nullptr) return kKrBadArgument;
  std::lock_guard guard(lock_);
  if (!cert_) return kKrNoCertificate;
  const std::string text = write_certificate(cert_.get());
  if (text.empty()) return kKrInternal;
  return hand_out_text(text, pem, length);
}

int Engine::GetCaCount() {
  std::lock_guard guard(lock_);
  return static_cast<int>(cas_.size());
}

// Returns a borrowed pointer, or null when neither a certificate nor a key is loaded. If both are,
// Init has made sure they belong together, so either gives the same public key.
EVP_PKEY* Engine::own_public_key() const {
  if (cert_) return X509_get0_pubkey(cert_.get());
  return key_.get();
}

// Finds the public key to use and gives the caller its own reference. Empty text means the
// engine's own key, a "PUBLIC KEY" block is taken as a bare key, and everything else is read as
// certificates with the leaf first. An empty `name` asks for no name check.
int Engine::peer_key(const char* text, std::string_view name, PkeyPtr* key) {
  if (is_empty(text)) {
    EVP_PKEY* own = own_public_key();
    if (own == nullptr) return kKrNoCertificate;
    // Only a certificate can confirm a name, so a key loaded alone fails here as soon as a name is
    // asked for.
    if (!name.empty() && !(cert_ && names(cert_.get(), name))) return kKrWrongName;
    // The PkeyPtr will free what it holds. Without the extra reference that would release the
    // engine's own key.
    EVP_PKEY_up_ref(own);
    key->reset(own);
    return kKrOk;
  }
  const std::string_view pem(text);
  if (has_pem_label(pem, "PUBLIC KEY") && !has_pem_label(pem, "CERTIFICATE")) {
    // A bare key names nobody.
    if (!name.empty()) return kKrWrongName;
    PkeyPtr bare = read_public_key(pem);
    if (!bare || !is_rsa(bare.get())) return kKrUnreadableKey;
    *key = std::move(bare);
    return kKrOk;
  }
  std::vector<X509Ptr> certs = read_certificates(pem);
  if (certs.empty()) return kKrUnreadableCertificate;
  X509* leaf = certs.front().get();
  if (!cas_.empty()) {
    std::vector<X509Ptr> intermediates(std::make_move_iterator(certs.begin() + 1),
                                       std::make_move_iterator(certs.end()));
    if (int rc = cas_.verify(leaf, intermediates); rc != kKrOk) return rc;
  }
  if (!name.empty() && !names(leaf, name)) return kKrWrongName;
  EVP_PKEY* public_key = X509_get0_pubkey(leaf);
  if (public_key == nullptr || !is_rsa(public_key)) return kKrUnreadableKey;
  // The key belongs to the leaf, which is freed with `certs` on return; the extra reference keeps
  // it alive for the caller.
  EVP_PKEY_up_ref(public_key);
  key->reset(public_key);
  return kKrOk;
}

int Engine::EncryptSessionKey(const unsigned char* key, int length, const char* certificate,
                              unsigned char** out, int* out_length) {
  // Cleared ahead of the checks, so on failure the caller finds null and 0 instead of old values.
  clear_out(out, out_length);
  if (key == nullptr || length <= 0 || out == nullptr) return kKrBadArgument;
  std::lock_guard guard(lock_);
  PkeyPtr recipient;
  if (int rc = peer_key(certificate, {}, &recipient); rc != kKrOk) return rc;
  SecureBytes wrapped;
  if (int rc = oaep_encrypt(recipient.get(), key, static_cast<std::size_t>(length), &wrapped);
      rc != kKrOk) {
    return rc;
  }
  return hand_out(wrapped, out, out_length);
}

int Engine::DecryptSessionKey(const char* name, const unsigned char* data, int length,
                              unsigned char** key, int* key_length, unsigned char** extra,
                              int* extra_length) {
  clear_out(key, key_length);
  // Nothing is ever stored in `extra`: it stays null / 0 on success too.
  clear_out(extra, extra_length);
  if (data == nullptr || length <= 0 || key == nullptr) return kKrBadArgument;
  std::lock_guard guard(lock_);
  // Only the engine's own user may unwrap: an empty name names nobody.
  if (is_empty(name) || !same_name(name, identity_)) return kKrWrongName;
  if (!key_) return kKrNoPrivateKey;
  SecureBytes plain;
  if (int rc = oaep_decrypt(key_.get(), data, static_cast<std::size_t>(length), &plain);
      rc != kKrOk) {
    return rc;
  }
  // The plain key moves from one wiped place to another: hand_out's buffers count as secret, so
  // Free wipes them.
  return hand_out(plain, key, key_length);
}

int Engine::GetVersion(char** version, int* length) {
  clear_out(version, length);
  if (version == nullptr) return kKrBadArgument;
  return hand_out_text(std::string("krcrypto 1.0 (") + OpenSSL_version(OPENSSL_VERSION) + ")",
                       version, length);
}

int Engine::CryptoData(const unsigned char* in, int length, const unsigned char* key,
                       int key_length, int direction, unsigned char** out, int* out_length,
                       int reserved) {
  return gcm_crypto_data(in, length, key, key_length, direction, out, out_length, reserved);
}

int Engine::GetPubKey(char* pem, int* pem_length, char* detail, int* detail_length) {
  if (pem == nullptr || pem_length == nullptr || detail == nullptr || detail_length == nullptr) {
    return kKrBadArgument;
  }
  // The lengths work both ways: they bring in the capacities and take out the sizes. They must be
  // read before being zeroed, and they remain 0 on failure.
  const int pem_capacity = *pem_length;
  const int detail_capacity = *detail_length;
  *pem_length = 0;
  *detail_length = 0;
  std::lock_guard guard(lock_);
  // The public half is enough here, so a certificate without a private key will do.
  EVP_PKEY* public_key = own_public_key();
  if (public_key == nullptr) return kKrNoPrivateKey;
  const std::string text = write_public_key(public_key);
  const std::vector<unsigned char> der = public_key_der(public_key);
  return put_public_key(text, der.data(), der.size(), pem_capacity, detail_capacity, pem,
                        pem_length, detail, detail_length);
}

int Engine::RsaEncryptSessionKey(const char* key_base64, int length, const char* certificate,
                                 const char* name, unsigned char** out, int* out_length) {
  clear_out(out, out_length);
  if (out == nullptr) return kKrBadArgument;
  std::optional<SecureBytes> key = decode_input(key_base64, length);
  // Text made only of white space decodes to zero bytes, so emptiness needs its own check.
  if (!key || key->empty()) return kKrBadArgument;
  std::lock_guard guard(lock_);
  PkeyPtr recipient;
  // Unlike EncryptSessionKey, this passes the caller's name on, so the recipient's certificate has
  // to carry it.
  if (int rc = peer_key(certificate, view(name), &recipient); rc != kKrOk) return rc;
  SecureBytes wrapped;
  if (int rc = oaep_encrypt(recipient.get(), key->data(), key->size(), &wrapped); rc != kKrOk) {
    return rc;
  }
  return hand_out(wrapped, out, out_length);
}

int Engine::RsaDecryptSessionKey(const unsigned char* data, int length, char** out,
                                 int* out_length) {
  clear_out(out, out_length);
  if (data == nullptr || length <= 0 || out == nullptr) return kKrBadArgument;
  std::lock_guard guard(lock_);
  if (!key_) return kKrNoPrivateKey;
  SecureBytes plain;
  if (int rc = oaep_decrypt(key_.get(), data, static_cast<std::size_t>(length), &plain);
      rc != kKrOk) {
    return rc;
  }
  // Differs from DecryptSessionKey in asking for no name and in returning the key as Base64 text.
  return hand_out_base64(plain, out, out_length);
}

int Engine::RsaSign(const char* digest_base64, int length, unsigned char** out, int* out_length) {
  clear_out(out, out_length);
  if (out == nullptr) return kKrBadArgument;
  // Guarantees exactly 32 bytes, which matters because sign_digest is given no length.
  std::optional<SecureBytes> digest = decode_digest(digest_base64, length);
  if (!digest) return kKrBadArgument;
  std::lock_guard guard(lock_);
  if (!key_) return kKrNoPrivateKey;
  SecureBytes signature;
  if (int rc = sign_digest(key_.get(), digest->data(), &signature); rc != kKrOk) return rc;
  return hand_out(signature, out, out_length);
}

int Engine::AesCryptoData(const unsigned char* data, int length, const unsigned char* key,
                          int key_length, const unsigned char* iv, int direction,
                          unsigned char** out, int* out_length) {
  // Uses no engine state and so takes no lock, like CryptoData.
  return cbc_hand_out(data, length, key, key_length, iv, direction, out, out_length);
}

int Engine::RsaVerify(const unsigned char* signature, int length, const char* certificate,
                      const char* digest, char** out, int* out_length) {
  clear_out(out, out_length);
  if (signature == nullptr || length <= 0 || out == nullptr) return kKrBadArgument;
  std::lock_guard guard(lock_);
  PkeyPtr signer;
  if (int rc = peer_key(certificate, {}, &signer); rc != kKrOk) return rc;
  SecureBytes recovered;
  if (int rc =
          recover_digest(signer.get(), signature, static_cast<std::size_t>(length), &recovered);
      rc != kKrOk) {
    return rc;
  }
  // Without an expected digest no comparison is made, and the caller has to compare the returned
  // text itself.
  return hand_out_digest(recovered, digest, out, out_length);
}

// Takes the lock that the other methods use, so other threads wait until EndUse. Each call needs
// one matching EndUse from the same thread.
void Engine::BeginUse() { lock_.lock(); }

void Engine::EndUse() { lock_.unlock(); }

}  // namespace krcrypto
