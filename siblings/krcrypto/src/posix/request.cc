// CreateReqPrivatePair: a new key pair and a certificate request for it.
#include <krcrypto/krcrypto.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <cstring>

#include "buffers.h"
#include "ossl.h"
#include "pem.h"

namespace {

constexpr unsigned int kKeyBits = 2048;

// The length of -1 makes OpenSSL measure the value with strlen. Position -1 with set 0 appends a
// separate entry, so the subject keeps the order of the calls.
bool add_name(X509_NAME* subject, const char* field, const char* value) {
  return X509_NAME_add_entry_by_txt(subject, field, MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(value), -1, -1, 0) == 1;
}

}  // namespace

int CreateReqPrivatePair(const char* name, const char* email, char** request, char** private_key) {
  // Both outputs are cleared ahead of the argument check, so every return comes after it.
  krcrypto::clear_out(request, static_cast<int*>(nullptr));
  krcrypto::clear_out(private_key, static_cast<int*>(nullptr));
  if (krcrypto::is_empty(name)) return kKrBadArgument;

  krcrypto::PkeyPtr key(EVP_RSA_gen(kKeyBits));
  krcrypto::X509ReqPtr req(X509_REQ_new());
  if (!key || !req) {
    ERR_clear_error();
    return kKrInternal;
  }
  X509_NAME* subject = X509_REQ_get_subject_name(req.get());
  // The chain stops at the first failure, so the newest queued error belongs to the step that
  // failed. Signing comes last because the signature covers the subject and public key.
  bool ok = X509_REQ_set_version(req.get(), X509_REQ_VERSION_1) == 1 &&
            add_name(subject, "CN", name) &&
            (krcrypto::is_empty(email) || add_name(subject, "emailAddress", email)) &&
            X509_REQ_set_pubkey(req.get(), key.get()) == 1 &&
            X509_REQ_sign(req.get(), key.get(), EVP_sha256()) > 0;
  if (!ok) {
    // A name that does not fit a certificate (too long, not UTF-8) is the caller's error.
    const bool bad_name = ERR_GET_LIB(ERR_peek_last_error()) == ERR_LIB_ASN1 ||
                          ERR_GET_LIB(ERR_peek_last_error()) == ERR_LIB_X509;
    // Must come after bad_name is worked out, which reads the queue emptied here.
    ERR_clear_error();
    return bad_name ? kKrBadArgument : kKrInternal;
  }
  const std::string req_pem = krcrypto::write_request(req.get());
  const krcrypto::SecureBytes key_pem = krcrypto::write_private_key(key.get());
  // Both texts are checked before either is handed out, so a failed key export cannot yield a
  // request alone.
  if (req_pem.empty() || key_pem.empty()) return kKrInternal;
  return krcrypto::hand_out_pair(req_pem, key_pem, request, private_key);
}
