/*
 * Decides whether certificates are trusted and whom they name, and issues new ones from requests,
 * using OpenSSL. TrustStore keeps the CA certificates together with an X509_STORE built from them,
 * and verify needs that store, so load has to come first. OpenSSL reports errors in a queue per
 * thread; load, verify and issue_certificate empty it after using the library, so that old entries
 * do not reach later calls.
 */
#include "certificates.h"

#include <krcrypto/krcrypto.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <string>

namespace krcrypto {
namespace {

int fail(int code) {
  ERR_clear_error();
  return code;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Converts to UTF-8 first, so that the string's ASN.1 type does not matter. OpenSSL allocates the
// converted text, hence OPENSSL_free on the way out.
bool string_is(const ASN1_STRING* value, std::string_view name) {
  unsigned char* utf8 = nullptr;
  const int n = ASN1_STRING_to_UTF8(&utf8, value);
  if (n < 0) return false;
  // A name with an embedded NUL never matches.
  const bool match = std::memchr(utf8, 0, static_cast<std::size_t>(n)) == nullptr &&
                     equal_ignoring_case(std::string_view(reinterpret_cast<char*>(utf8), n), name);
  OPENSSL_free(utf8);
  return match;
}

bool subject_names(X509* cert, int nid, std::string_view name) {
  X509_NAME* subject = X509_get_subject_name(cert);
  // A subject may hold several entries of one kind. The search starts after index -1, resumes
  // after the last hit and ends with a negative index.
  for (int i = X509_NAME_get_index_by_NID(subject, nid, -1); i >= 0;
       i = X509_NAME_get_index_by_NID(subject, nid, i)) {
    if (string_is(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, i)), name)) return true;
  }
  return false;
}

bool alt_names(X509* cert, std::string_view name) {
  // Gives a decoded copy that must be freed here, or null when the extension is absent or cannot
  // be decoded.
  auto* alts =
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
  if (alts == nullptr) return false;
  bool match = false;
  // Stopping at the first match matters: the next entry would overwrite `match`. Names are
  // compared literally, so "*.example.com" matches only that same text.
  for (int i = 0; i < sk_GENERAL_NAME_num(alts) && !match; ++i) {
    const GENERAL_NAME* alt = sk_GENERAL_NAME_value(alts, i);
    if (alt->type == GEN_DNS) match = string_is(alt->d.dNSName, name);
    if (alt->type == GEN_EMAIL) match = string_is(alt->d.rfc822Name, name);
  }
  GENERAL_NAMES_free(alts);
  return match;
}

bool add_extension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
  if (ext == nullptr) return false;
  // X509_add_ext stores a copy, so the extension is freed whether or not this works.
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// The serial number: the caller's value (as unsigned) above 64 random bits. Positive and
// unique, as certificate serials must be, even when callers repeat a value.
bool set_serial(X509* cert, int serial) {
  unsigned char bytes[12];
  // Unsigned, so the shifts are well defined: -1 gives four 0xff bytes. BN_bin2bn reads the bytes
  // as an unsigned big-endian number, which keeps the serial positive even then.
  const auto high = static_cast<std::uint32_t>(serial);
  bytes[0] = static_cast<unsigned char>(high >> 24);
  bytes[1] = static_cast<unsigned char>(high >> 16);
  bytes[2] = static_cast<unsigned char>(high >> 8);
  bytes[3] = static_cast<unsigned char>(high);
  if (RAND_bytes(bytes + 4, 8) != 1) return false;
  BIGNUM* bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
  if (bn == nullptr) return false;
  // Possible only when the caller's serial is 0 and all the random bytes are 0 too.
  if (BN_is_zero(bn)) BN_set_word(bn, 1);
  const bool ok = BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert)) != nullptr;
  BN_free(bn);
  return ok;
}

}  // namespace

int TrustStore::load(std::vector<X509Ptr> cas) {
  cas_ = std::move(cas);
  store_.reset();
  // With no CAs the store stays null, which verify reports as kKrNoCa.
  if (cas_.empty()) return kKrOk;
  X509StorePtr store(X509_STORE_new());
  if (!store) return fail(kKrInternal);
  for (const X509Ptr& ca : cas_) {
    if (X509_STORE_add_cert(store.get(), ca.get()) != 1) {
      // The same certificate given twice is not an error.
      const unsigned long err = ERR_peek_last_error();
      if (ERR_GET_REASON(err) != X509_R_CERT_ALREADY_IN_HASH_TABLE) {
        cas_.clear();
        return fail(kKrInternal);
      }
      ERR_clear_error();
    }
  }
  // Lets a chain end at any certificate in the store; by default OpenSSL goes on to a self-signed
  // root.
  X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN);
  store_ = std::move(store);
  return kKrOk;
}

int TrustStore::verify(X509* cert, const std::vector<X509Ptr>& intermediates) const {
  if (!store_) return kKrNoCa;
  STACK_OF(X509)* chain = sk_X509_new_null();
  if (chain == nullptr) return fail(kKrInternal);
  // Only the pointers are pushed; `intermediates` keeps ownership.
  for (const X509Ptr& c : intermediates) sk_X509_push(chain, c.get());
  X509StoreCtxPtr ctx(X509_STORE_CTX_new());
  int result = kKrInternal;
  if (ctx && X509_STORE_CTX_init(ctx.get(), store_.get(), cert, chain) == 1) {
    if (X509_verify_cert(ctx.get()) == 1) {
      result = kKrOk;
    } else {
      // The error may concern any certificate of the chain, not just `cert`. Date errors get their
      // own code, and the rest count as not trusted.
      switch (X509_STORE_CTX_get_error(ctx.get())) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
          result = kKrNotValidNow;
          break;
        default:
          result = kKrNotTrusted;
      }
    }
  }
  // Frees the stack alone. sk_X509_pop_free would also release certificates that `intermediates`
  // still owns.
  sk_X509_free(chain);
  ERR_clear_error();
  return result;
}

bool names(X509* cert, std::string_view name) {
  if (name.empty()) return false;
  return subject_names(cert, NID_commonName, name) ||
         subject_names(cert, NID_pkcs9_emailAddress, name) || alt_names(cert, name);
}

int issue_certificate(X509_REQ* request, int serial, EVP_PKEY* issuer_key, X509* issuer,
                      X509Ptr* out) {
  // Borrowed from the request, so it is not freed here.
  EVP_PKEY* subject_key = X509_REQ_get0_pubkey(request);
  if (subject_key == nullptr) return fail(kKrUnreadableKey);
  // Shows that whoever made the request holds the private key for the public key in it.
  if (X509_REQ_verify(request, subject_key) != 1) return fail(kKrBadSignature);

  X509Ptr cert(X509_new());
  bool ok = cert && X509_set_version(cert.get(), X509_VERSION_3) == 1 &&
            set_serial(cert.get(), serial) &&
            X509_set_subject_name(cert.get(), X509_REQ_get_subject_name(request)) == 1 &&
            X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer)) == 1 &&
            X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0) != nullptr &&
            X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 24 * 60 * 60) != nullptr &&
            X509_set_pubkey(cert.get(), subject_key) == 1;
  if (!ok) return fail(kKrInternal);

  X509V3_CTX ctx;
  // Comes after the public key is set, because the "hash" key identifier below is computed from
  // it. The authority key identifier is taken from the issuer given here.
  X509V3_set_ctx(&ctx, issuer, cert.get(), nullptr, nullptr, 0);
  ok =
      add_extension(cert.get(), &ctx, NID_basic_constraints, "critical,CA:FALSE") &&
      add_extension(cert.get(), &ctx, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
      add_extension(cert.get(), &ctx, NID_subject_key_identifier, "hash") &&
      add_extension(cert.get(), &ctx, NID_authority_key_identifier, "keyid,issuer");
  if (!ok) return fail(kKrInternal);

  // Of the request's extensions only the subject's alternative names are taken over; the
  // issuer decides everything else (a request cannot ask to become a CA).
  if (STACK_OF(X509_EXTENSION)* requested = X509_REQ_get_extensions(request)) {
    // Negative when the request has no alternative names, which is no error. The extension is
    // copied into the certificate, so the request's list can be freed right after.
    const int at = X509v3_get_ext_by_NID(requested, NID_subject_alt_name, -1);
    if (at >= 0) ok = X509_add_ext(cert.get(), X509v3_get_ext(requested, at), -1) == 1;
    sk_X509_EXTENSION_pop_free(requested, X509_EXTENSION_free);
    if (!ok) return fail(kKrInternal);
  }
  // Has to be the last change, since the signature covers everything set above. X509_sign returns
  // the signature's size, so success is any positive value.
  if (X509_sign(cert.get(), issuer_key, EVP_sha256()) <= 0) return fail(kKrInternal);
  *out = std::move(cert);
  ERR_clear_error();
  return kKrOk;
}

}  // namespace krcrypto
