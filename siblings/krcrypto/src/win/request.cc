// CreateReqPrivatePair: a new key pair and a PKCS#10 certificate request for it, written by
// our own DER writer (Wine's crypt32 does not encode request parts or private keys).
#include <krcrypto/krcrypto.h>

#include <string_view>

#include "buffers.h"
#include "der.h"
#include "guarded.h"
#include "pem.h"
#include "rsa_key.h"
#include "wide.h"

namespace {

constexpr unsigned kKeyBits = 2048;
// The upper bounds of X.520 and PKCS#9, in characters.
constexpr std::size_t kMaxCommonName = 64;
constexpr std::size_t kMaxEmail = 128;

// The number of characters of UTF-8 text; 0 when it is not valid UTF-8.
std::size_t characters(std::string_view text) {
  const std::optional<std::wstring> wide = krcrypto::widen(text);
  if (!wide) return 0;
  std::size_t n = 0;
  for (wchar_t c : *wide) n += (c >= 0xdc00 && c <= 0xdfff) ? 0 : 1;  // pairs count once
  return n;
}

bool ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

krcrypto::der::Bytes attribute(std::string_view oid, unsigned char type, std::string_view value) {
  namespace der = krcrypto::der;
  const der::View bytes(reinterpret_cast<const unsigned char*>(value.data()), value.size());
  return der::set({der::sequence({der::oid(oid), der::element(type, bytes)})});
}

// The work of CreateReqPrivatePair, which may throw.
int make_pair(const char* name, const char* email, char** request, char** private_key) {
  namespace der = krcrypto::der;
  krcrypto::clear_out(request, static_cast<int*>(nullptr));
  krcrypto::clear_out(private_key, static_cast<int*>(nullptr));
  if (krcrypto::is_empty(name)) return kKrBadArgument;
  // A name that does not fit a certificate (too long, not UTF-8) is the caller's error.
  const std::string_view cn(name);
  const std::string_view mail = krcrypto::is_empty(email) ? std::string_view() : email;
  const std::size_t cn_length = characters(cn);
  if (cn_length == 0 || cn_length > kMaxCommonName || !ascii(mail) || mail.size() > kMaxEmail) {
    return kKrBadArgument;
  }

  std::optional<krcrypto::RsaKey> key = krcrypto::RsaKey::generate(kKeyBits);
  if (!key) return kKrInternal;
  const der::Bytes subject =
      mail.empty() ? der::sequence({attribute(der::kCommonName, der::kUtf8String, cn)})
                   : der::sequence({attribute(der::kCommonName, der::kUtf8String, cn),
                                    attribute(der::kEmailAddress, der::kIa5String, mail)});
  // CertificationRequestInfo: version 0, subject, public key, no attributes.
  const der::Bytes info = der::sequence(
      {der::small_integer(0), subject, key->public_info(), der::element(der::context(0), {})});
  unsigned char digest[krcrypto::kSha256Size];
  krcrypto::SecureBytes signature;
  if (sha256(info.data(), static_cast<int>(info.size()), digest) != kKrOk ||
      key->sign_digest(digest, &signature) != kKrOk) {
    return kKrInternal;
  }
  const der::Bytes signed_request = der::signed_envelope(info, der::view(signature));
  const std::string req_pem = krcrypto::write_public_pem("CERTIFICATE REQUEST", signed_request);
  const krcrypto::SecureBytes key_pem = krcrypto::write_pem("PRIVATE KEY", key->private_info());
  if (key_pem.empty()) return kKrInternal;

  return krcrypto::hand_out_pair(req_pem, key_pem, request, private_key);
}

}  // namespace

int CreateReqPrivatePair(const char* name, const char* email, char** request, char** private_key) {
  return krcrypto::guarded([&]() -> int { return make_pair(name, email, request, private_key); });
}
