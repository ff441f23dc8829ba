/*
 * Holds one user's identity, private key, certificate, chain and CA list, and wraps keys, signs,
 * verifies and issues certificates with them. Init reads its input into locals and stores them
 * together at the end; later calls use the stored members under lock_, which BeginUse and EndUse
 * let a caller hold across several calls. Work runs in a lambda passed to guarded and ends in a
 * kKr code. For wrapping and signature checks, peer_key picks the public key: the engine's own
 * when no text is given, otherwise one read from the caller's PEM.
 */
#include "engine.h"

#include <mutex>

#include "base64.h"
#include "buffers.h"
#include "engine_common.h"
#include "gcrypt_support.h"
#include "guarded.h"
#include "issue_certificate.h"
#include "pem.h"
#include "symmetric.h"

namespace krcrypto {
namespace {

// A string_view must not be built from a null pointer, so null becomes an empty view.
std::string_view view(const char* text) { return text == nullptr ? std::string_view() : text; }

// Matches on the ending so that labels such as ENCRYPTED PRIVATE KEY are caught as well;
// read_private_key then refuses them instead of passing over them.
bool is_private_key_label(std::string_view label) { return label.ends_with("PRIVATE KEY"); }
bool is_public_key_label(std::string_view label) { return label == "PUBLIC KEY"; }
bool is_request_label(std::string_view label) {
  return label == "CERTIFICATE REQUEST" || label == "NEW CERTIFICATE REQUEST";
}

// The first of the text's keys, requests, ... when the text reads whole and every block of
// that kind parses (`parse` gives nullopt for one that does not); nullopt otherwise.
template <class T, class Parse>
std::optional<T> first_of_every(std::string_view pem, bool (*wanted)(std::string_view label),
                                Parse parse) {
  std::optional<std::vector<SecureBytes>> blocks = read_blocks(pem, wanted);
  if (!blocks || blocks->empty()) return std::nullopt;
  std::optional<T> first;
  for (const SecureBytes& der : *blocks) {
    std::optional<T> item = parse(der);
    if (!item) return std::nullopt;
    // The loop goes on after the first item, because a later block that does not parse must still
    // fail the whole text.
    if (!first) first = std::move(item);
  }
  return first;
}

// Private keys are PKCS#8 ("PRIVATE KEY") or PKCS#1 ("RSA PRIVATE KEY") RSA keys; encrypted
// keys and keys of other kinds do not parse.
std::optional<RsaKey> read_private_key(std::string_view pem) {
  // Uses read_pem, not first_of_every, because the label is needed to tell PKCS#8 from PKCS#1.
  std::optional<std::vector<PemBlock>> blocks = read_pem(pem);
  if (!blocks) return std::nullopt;
  std::optional<RsaKey> first;
  for (const PemBlock& b : *blocks) {
    if (!is_private_key_label(b.label)) continue;
    const bool pkcs8 = b.label == "PRIVATE KEY";
    if (!pkcs8 && b.label != "RSA PRIVATE KEY") return std::nullopt;
    std::optional<RsaKey> key = RsaKey::from_private_der(der::view(b.der), pkcs8);
    if (!key) return std::nullopt;
    if (!first) first = std::move(key);
  }
  // Still empty when the text has no private key block; Init reports that as kKrUnreadableKey too.
  return first;
}

std::optional<RsaKey> read_public_key(std::string_view pem) {
  return first_of_every<RsaKey>(pem, is_public_key_label, [](const SecureBytes& der) {
    return RsaKey::from_public_info(der::view(der));
  });
}

// The DER of the text's first certificate request, when every request of it parses.
std::optional<SecureBytes> read_request(std::string_view pem) {
  return first_of_every<SecureBytes>(pem, is_request_label,
                                     [](const SecureBytes& der) -> std::optional<SecureBytes> {
                                       if (!is_certificate_request(der::view(der)))
                                         return std::nullopt;
                                       // Copied because the blocks belong to first_of_every and
                                       // are gone when it returns.
                                       return SecureBytes(der.data(), der.size());
                                     });
}

}  // namespace

// Takes no lock itself; Init and Uninit call it with lock_ held.
void Engine::clear() {
  identity_.clear();
  key_.reset();
  cert_.reset();
  cert_key_.reset();
  chain_.clear();
  cas_.load({});
}

int Engine::Init(const char* const* names, int count, const char* key, const char* cert,
                 const char* ca, int /*flag*/) {
  return guarded([&]() -> int {
    std::lock_guard guard(lock_);
    // The old state goes first, so an Init that returns an error leaves the engine empty and not
    // with its former keys.
    clear();
    if (count < 0 || (count > 0 && names == nullptr)) return kKrBadArgument;
    // Only the first name is kept; with a count of 0 or a null first entry the identity is empty,
    // and DecryptSessionKey then refuses every name.
    std::string identity(count > 0 ? view(names[0]) : std::string_view());

    std::optional<RsaKey> private_key;
    if (!is_empty(key)) {
      private_key = read_private_key(key);
      if (!private_key) return kKrUnreadableKey;
    }
    std::optional<Certificate> own;
    std::optional<RsaKey> own_key;
    std::vector<Certificate> chain;
    if (!is_empty(cert)) {
      std::vector<Certificate> certs = read_certificates(cert);
      if (certs.empty()) return kKrUnreadableCertificate;
      // The first certificate is the engine's own and the rest become its chain, so the order in
      // the PEM text matters.
      own = std::move(certs.front());
      chain.assign(std::make_move_iterator(certs.begin() + 1),
                   std::make_move_iterator(certs.end()));
      own_key = own->public_key();
      // With a private key given, a certificate whose key is not RSA counts as a mismatch. Without
      // one it is accepted, and cert_key_ stays empty.
      if (private_key && !(own_key && own_key->same_public_key(*private_key))) {
        return kKrKeyCertMismatch;
      }
    }
    std::vector<Certificate> cas;
    if (!is_empty(ca)) {
      cas = read_certificates(ca);
      if (cas.empty()) return kKrUnreadableCertificate;
    }
    // All input has been read and checked by now, so none of the error returns above can leave
    // some members set and others not.
    cas_.load(std::move(cas));
    identity_ = std::move(identity);
    key_ = std::move(private_key);
    cert_ = std::move(own);
    cert_key_ = std::move(own_key);
    chain_ = std::move(chain);
    return kKrOk;
  });
}

// Uses no engine state, so it takes no lock.
int Engine::SelfTest() {
  return guarded([]() -> int { return gcm_self_test(); });
}

int Engine::Uninit() {
  return guarded([&]() -> int {
    std::lock_guard guard(lock_);
    clear();
    return kKrOk;
  });
}

int Engine::GetIdentity(char** name, int* length) {
  clear_out(name, length);
  if (name == nullptr) return kKrBadArgument;
  return guarded([&]() -> int {
    std::lock_guard guard(lock_);
    return hand_out_text(identity_, name, length);
  });
}

int Engine::SignCertificate(const char* request, int serial, char** out) {
  clear_out(out, static_cast<int*>(nullptr));
  if (is_empty(request) || out == nullptr) return kKrBadArgument;
  return guarded([&]() -> int {
    std::lock_guard guard(lock_);
    // Issuing needs both: the private key and the certificate are passed to issue_certificate
    // together.
    if (!key_) return kKrNoPrivateKey;
    if (!cert_) return kKrNoCertificate;
    // Only the first request is issued, but a later one that does not parse fails the call.
    std::optional<SecureBytes> der = read_request(request);
    if (!der) return kKrUnreadableCertificate;
    der::Bytes issued;
    if (int rc = issue_certificate(der::view(*der), serial, *key_, *cert_, &issued); rc != kKrOk) {
      return rc;
    }
    return hand_out_text(write_public_pem("CERTIFICATE", issued), out, nullptr);
  });
}

int Engine::VerifyCertificate(const char* certificate, const char* name) {
  if (is_empty(certificate)) return kKrBadArgument;
  return guarded([&]() -> int {
    // Parsing touches no members, so it is done before the lock is taken.
    std::vector<Certificate> certs = read_certificates(certificate);
    if (certs.empty()) return kKrUnreadableCertificate;
    std::lock_guard guard(lock_);
    // The first certificate is the one being verified; those after it serve only as intermediates,
    // whatever their order.
    const std::vector<Certificate> intermediates(certs.begin() + 1, certs.end());
    if (int rc = cas_.verify(certs.front(), intermediates); rc != kKrOk) return rc;
    // The name is looked at only after the chain has verified, so kKrWrongName implies a good
    // chain. A null or empty name skips this check.
    if (!is_empty(name) && !certs.front().names(name)) return kKrWrongName;
    return kKrOk;
  });
}

int Engine::GetCertificate(char** pem, int* length) {
  clear_out(pem, length);
  if (pem == nullptr) return kKrBadArgument;
  return guarded([&]() -> int {
    std::lock_guard guard(lock_);
    if (!cert_) return kKrNoCertificate;
    return hand_out_text(cert_->pem(), pem, length);
  });
}

int Engine::GetCaCount() {
  return guarded([&]() -> int {
    std::lock_guard guard(lock_);
    return static_cast<int>(cas_.size());
  });
}

// A loaded certificate decides alone: if its key is not RSA the result is null, even though key_
// is the other source. The pointer leads into a member, so it is good only while lock_ is held and
// the state is not cleared.
const RsaKey* Engine::own_public_key() const {
  if (cert_) return cert_key_ ? &*cert_key_ : nullptr;
  return key_ ? &*key_ : nullptr;
}

// Sets *key to the engine's own key or to the one placed in *holder, so the caller must keep both
// the holder and lock_ while using it. An empty `name` asks for no name check.
int Engine::peer_key(const char* text, std::string_view name, std::optional<RsaKey>* holder,
                     const RsaKey** key) const {
  if (is_empty(text)) {
    // Tells a certificate without an RSA key apart from an engine that has no key at all.
    if (cert_ && !cert_key_) return kKrUnreadableKey;
    *key = own_public_key();
    if (*key == nullptr) return kKrNoCertificate;
    // Names come from the certificate, so an engine with only a private key fails any name asked
    // for, its own identity included.
    if (!name.empty() && !(cert_ && cert_->names(name))) return kKrWrongName;
    return kKrOk;
  }
  const std::string_view pem(text);
  // A text holding both kinds is treated as a certificate, since only a certificate carries names
  // to check.
  if (has_begin_line(pem, "PUBLIC KEY") && !has_begin_line(pem, "CERTIFICATE")) {
    // A bare key names nobody.
    if (!name.empty()) return kKrWrongName;
    *holder = read_public_key(pem);
    if (!*holder) return kKrUnreadableKey;
    *key = &**holder;
    return kKrOk;
  }
  std::vector<Certificate> certs = read_certificates(text);
  if (certs.empty()) return kKrUnreadableCertificate;
  const Certificate& leaf = certs.front();
  if (!cas_.empty()) {
    const std::vector<Certificate> intermediates(certs.begin() + 1, certs.end());
    if (int rc = cas_.verify(leaf, intermediates); rc != kKrOk) return rc;
  }
  // Only the first certificate's names count, not those of the intermediates.
  if (!name.empty() && !leaf.names(name)) return kKrWrongName;
  *holder = leaf.public_key();
  if (!*holder) return kKrUnreadableKey;
  *key = &**holder;
  return kKrOk;
}

int Engine::wrap_for(const char* certificate, std::string_view name, const unsigned char* key,
                     std::size_t length, unsigned char** out, int* out_length) const {
  // Declared here so that it outlives `recipient`, which may point into it during the encryption.
  std::optional<RsaKey> holder;
  const RsaKey* recipient = nullptr;
  if (int rc = peer_key(certificate, name, &holder, &recipient); rc != kKrOk) return rc;
  SecureBytes wrapped;
  if (int rc = recipient->oaep_encrypt(key, length, &wrapped); rc != kKrOk) return rc;
  return hand_out(wrapped, out, out_length);
}

int Engine::EncryptSessionKey(const unsigned char* key, int length, const char* certificate,
                              unsigned char** out, int* out_length) {
  clear_out(out, out_length);
  if (key == nullptr || length <= 0 || out == nullptr) return kKrBadArgument;
  return guarded([&]() -> int {
    std::lock_guard guard(lock_);
    // The empty name turns the name check off. With no certificate text the key is wrapped for the
    // engine itself.
    return wrap_for(certificate, {}, key, static_cast<std::size_t>(length), out, out_length);
  });
}

int Engine::DecryptSessionKey(const char* name, const unsigned char* data, int length,
                              unsigned char** key, int* key_length, unsigned char** extra,
                              int* extra_length) {
  clear_out(key, key_length);
  clear_out(extra, extra_length);
  if (data == nullptr || length <= 0 || key == nullptr) return kKrBadArgument;
  return guarded([&]() -> int {
    std::lock_guard guard(lock_);
    // Only the engine's own user may unwrap: an empty name names nobody.
    if (is_empty(name) || !same_name(name, identity_)) return kKrWrongName;
    if (!key_) return kKrNoPrivateKey;
    SecureBytes plain;
    if (int rc = key_->oaep_decrypt(data, static_cast<std::size_t>(length), &plain); rc != kKrOk) {
      return rc;
    }
    return hand_out(plain, key, key_length);
  });
}

int Engine::GetVersion(char** version, int* length) {
  clear_out(version, length);
  if (version == nullptr) return kKrBadArgument;
  return guarded([&]() -> int {
    // libgcrypt has to be ready before its version is asked for; gcry_check_version with null just
    // returns the version string.
    if (!gcry::ready()) return kKrInternal;
    return hand_out_text(
        std::string("krcrypto 1.0 (libgcrypt ") + gcry_check_version(nullptr) + ", CNG, crypt32)",
        version, length);
  });
}

// Works from its arguments alone, so it needs neither Init nor the lock.
int Engine::CryptoData(const unsigned char* in, int length, const unsigned char* key,
                       int key_length, int direction, unsigned char** out, int* out_length,
                       int reserved) {
  return guarded([&]() -> int {
    return gcm_crypto_data(in, length, key, key_length, direction, out, out_length, reserved);
  });
}

int Engine::GetPubKey(char* pem, int* pem_length, char* detail, int* detail_length) {
  if (pem == nullptr || pem_length == nullptr || detail == nullptr || detail_length == nullptr) {
    return kKrBadArgument;
  }
  // The two lengths carry the buffer capacities in and the sizes out, so they must be read before
  // they are set to 0.
  const int pem_capacity = *pem_length;
  const int detail_capacity = *detail_length;
  *pem_length = 0;
  *detail_length = 0;
  return guarded([&]() -> int {
    std::lock_guard guard(lock_);
    const RsaKey* public_key = own_public_key();
    // Also the answer when a certificate is loaded but its key is not RSA.
    if (public_key == nullptr) return kKrNoPrivateKey;
    const der::Bytes info = public_key->public_info();
    // The same key goes out twice: as PEM text, and from its raw DER as the detail.
    return put_public_key(write_public_pem("PUBLIC KEY", info), info.data(), info.size(),
                          pem_capacity, detail_capacity, pem, pem_length, detail, detail_length);
  });
}

int Engine::RsaEncryptSessionKey(const char* key_base64, int length, const char* certificate,
                                 const char* name, unsigned char** out, int* out_length) {
  clear_out(out, out_length);
  if (out == nullptr) return kKrBadArgument;
  return guarded([&]() -> int {
    // Decoding needs no engine state and so happens before locking. A key that decodes to nothing
    // is refused like bad base64.
    std::optional<SecureBytes> key = decode_input(key_base64, length);
    if (!key || key->empty()) return kKrBadArgument;
    std::lock_guard guard(lock_);
    return wrap_for(certificate, view(name), key->data(), key->size(), out, out_length);
  });
}

// Unlike DecryptSessionKey it takes no name, and it hands the key out as base64, the form
// RsaEncryptSessionKey takes in.
int Engine::RsaDecryptSessionKey(const unsigned char* data, int length, char** out,
                                 int* out_length) {
  clear_out(out, out_length);
  if (data == nullptr || length <= 0 || out == nullptr) return kKrBadArgument;
  return guarded([&]() -> int {
    std::lock_guard guard(lock_);
    if (!key_) return kKrNoPrivateKey;
    SecureBytes plain;
    if (int rc = key_->oaep_decrypt(data, static_cast<std::size_t>(length), &plain); rc != kKrOk) {
      return rc;
    }
    return hand_out_base64(plain, out, out_length);
  });
}

int Engine::RsaSign(const char* digest_base64, int length, unsigned char** out, int* out_length) {
  clear_out(out, out_length);
  if (out == nullptr) return kKrBadArgument;
  return guarded([&]() -> int {
    std::optional<SecureBytes> digest = decode_digest(digest_base64, length);
    if (!digest) return kKrBadArgument;
    std::lock_guard guard(lock_);
    if (!key_) return kKrNoPrivateKey;
    SecureBytes signature;
    // sign_digest gets a pointer without a length, so it relies on decode_digest having returned a
    // digest of the right size.
    if (int rc = key_->sign_digest(digest->data(), &signature); rc != kKrOk) return rc;
    return hand_out(signature, out, out_length);
  });
}

// Like CryptoData, it uses no engine state and takes no lock.
int Engine::AesCryptoData(const unsigned char* data, int length, const unsigned char* key,
                          int key_length, const unsigned char* iv, int direction,
                          unsigned char** out, int* out_length) {
  return guarded([&]() -> int {
    return cbc_hand_out(data, length, key, key_length, iv, direction, out, out_length);
  });
}

int Engine::RsaVerify(const unsigned char* signature, int length, const char* certificate,
                      const char* digest, char** out, int* out_length) {
  clear_out(out, out_length);
  if (signature == nullptr || length <= 0 || out == nullptr) return kKrBadArgument;
  return guarded([&]() -> int {
    std::lock_guard guard(lock_);
    std::optional<RsaKey> holder;
    const RsaKey* signer = nullptr;
    // An empty certificate text checks the signature against the engine's own public key.
    if (int rc = peer_key(certificate, {}, &holder, &signer); rc != kKrOk) return rc;
    SecureBytes recovered;
    // Yields the digest that was signed; hand_out_digest then gets it together with the caller's
    // `digest`.
    if (int rc = signer->recover_digest(signature, static_cast<std::size_t>(length), &recovered);
        rc != kKrOk) {
      return rc;
    }
    return hand_out_digest(recovered, digest, out, out_length);
  });
}

// Other threads' calls that need the lock wait until the matching EndUse. The calls made inside
// the bracket lock again, which works because the lock is recursive for its owner thread.
void Engine::BeginUse() {
  guarded([&]() -> int {
    lock_.lock();
    return kKrOk;
  });
}

// Has to run on the thread that called BeginUse, once for each BeginUse: after two of them the
// first EndUse only lowers the depth from 2 to 1, and the second frees the lock.
void Engine::EndUse() {
  guarded([&]() -> int {
    lock_.unlock();
    return kKrOk;
  });
}

}  // namespace krcrypto
