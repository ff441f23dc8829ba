/*
 * Turns a PKCS#10 request into an X.509 v3 certificate signed with the issuer's RSA key. The
 * request is split with the DER reader, its key is decoded by crypt32, and its own signature is
 * checked with that key before a certificate is built. A CERT_INFO then gathers pointers into the
 * request, the issuer's context and local buffers, all of which must stay alive until crypt32 has
 * encoded it. The encoding is hashed, signed and wrapped, and `out` is written only on success.
 */
#include "issue_certificate.h"

#include <krcrypto/krcrypto.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "crypt_decoded.h"
#include "random.h"

namespace krcrypto {
namespace {

constexpr std::uint64_t kFiletimeSecond = 10'000'000;  // FILETIME counts 100 ns
// A fixed 365 days, so a validity that spans 29 February ends one calendar date earlier than it
// began.
constexpr std::uint64_t kValidity = 365ull * 24 * 60 * 60 * kFiletimeSecond;
// A DER NULL: RSA signature algorithm identifiers carry it explicitly instead of leaving the
// parameters out.
const BYTE kNullParameters[] = {0x05, 0x00};

FILETIME filetime(std::uint64_t t) {
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

// SHA-1 of a public key's bits: the key identifier of RFC 5280 4.2.1.2, method 1.
der::Bytes key_identifier(const CERT_PUBLIC_KEY_INFO& key) {
  // SHA-1 writes 20 bytes and the hash call takes no output size, so the buffer must have that
  // length.
  der::Bytes id(20);
  gcry_md_hash_buffer(GCRY_MD_SHA1, id.data(), key.PublicKey.pbData, key.PublicKey.cbData);
  return id;
}

// The issuer's own key identifier: its subjectKeyIdentifier, else the hash of its key.
der::Bytes issuer_key_identifier(const CERT_INFO& issuer) {
  const CERT_EXTENSION* ext =
      CertFindExtension(szOID_SUBJECT_KEY_IDENTIFIER, issuer.cExtension, issuer.rgExtension);
  if (ext != nullptr) {
    // The extension's value is itself a DER OCTET STRING. One that is malformed, empty or followed
    // by other bytes is passed over in favour of the hash.
    der::Reader r(der::View(ext->Value.pbData, ext->Value.cbData));
    der::View id;
    if (r.next(der::kOctetString, &id) && r.done() && !id.empty()) {
      return der::Bytes(id.begin(), id.end());
    }
  }
  return key_identifier(issuer.SubjectPublicKeyInfo);
}

// The serial number: the caller's value (as unsigned) above 64 random bits, positive and
// unique as certificate serials must be, even when callers repeat a value. Little-endian, as
// crypt32 takes integers.
bool make_serial(int serial, std::vector<BYTE>* out) {
  BYTE big_endian[12];
  const auto high = static_cast<std::uint32_t>(serial);
  for (int i = 0; i < 4; ++i) big_endian[i] = static_cast<BYTE>(high >> (24 - 8 * i));
  if (!random_bytes(big_endian + 4, 8)) return false;
  // Reached only when `serial` is 0 and all eight random bytes are 0; the number then becomes 1.
  if (std::all_of(std::begin(big_endian), std::end(big_endian), [](BYTE b) { return b == 0; })) {
    big_endian[11] = 1;
  }
  out->assign(std::rbegin(big_endian), std::rend(big_endian));
  // The last byte is the most significant here. A serial of -1 gives FF FF FF FF on top, which
  // would read as negative, so a thirteenth byte of 0 is added; a serial of 5 has 00 on top and
  // stays at twelve.
  if ((out->back() & 0x80) != 0) out->push_back(0);  // keep it positive
  return true;
}

// The parts of a PKCS#10 request that the certificate takes over.
struct Request {
  // The views point into the caller's request bytes, which must outlive this struct.
  der::View subject;          // Name, DER
  der::View public_key_info;  // SubjectPublicKeyInfo, DER
  der::View alt_name;         // the subjectAltName extension it asks for: its value, or empty
  bool alt_name_critical = false;
};

// The subjectAltName of an extensionRequest attribute's value (Extensions, DER).
void read_alt_name(der::View extensions, Request* request) {
  der::Reader top(extensions);
  der::View list;
  if (!top.next(der::kSequence, &list)) return;
  der::Reader r(list);
  der::View extension;
  while (r.next(der::kSequence, &extension)) {
    der::Reader e(extension);
    if (!e.next_oid(der::kSubjectAltName)) continue;
    der::View critical;
    // The critical flag is optional in an Extension and defaults to false, so its absence is no
    // error.
    if (e.next(der::kBoolean, &critical))
      request->alt_name_critical = !critical.empty() && critical[0] != 0;
    e.next(der::kOctetString, &request->alt_name);
    return;
  }
}

// CertificationRequest ::= SEQUENCE { info, signatureAlgorithm, signature }, where
// info ::= SEQUENCE { version 0, subject Name, subjectPKInfo, attributes [0] }. (Wine's
// crypt32 does not decode the request's info.)
std::optional<Request> read_request(der::View der) {
  der::Reader top(der);
  der::View request;
  der::View info;
  if (!top.next(der::kSequence, &request) || !top.done()) return std::nullopt;
  der::Reader outer(request);
  // The algorithm and signature are only checked for presence here; issue_certificate has crypt32
  // verify them over the whole request.
  if (!outer.next(der::kSequence, &info) || !outer.skip(der::kSequence) ||
      !outer.skip(der::kBitString) || !outer.done()) {
    return std::nullopt;
  }
  Request parts;
  der::Reader r(info);
  unsigned version = 1;
  der::View attributes;
  // The subject and key are taken as whole elements, tag and length included, because crypt32
  // expects complete DER for both.
  if (!r.next_small(&version) || version != 0 || !r.next(der::kSequence, nullptr, &parts.subject) ||
      !r.next(der::kSequence, nullptr, &parts.public_key_info)) {
    return std::nullopt;
  }
  // Attributes may be missing, and those other than extensionRequest are ignored.
  if (r.next(der::context(0), &attributes)) {
    der::Reader list(attributes);
    der::View attribute;
    while (list.next(der::kSequence, &attribute)) {
      der::Reader a(attribute);
      der::View values;
      if (a.next_oid(der::kExtensionRequest) && a.next(der::kSet, &values)) {
        read_alt_name(values, &parts);
      }
    }
  }
  // Anything left after the attributes makes the request unreadable.
  if (!r.done()) return std::nullopt;
  return parts;
}

// The result borrows `oid` and `value` without copying them, so both must live until the
// certificate is encoded. The casts only satisfy the non-const fields of the Windows struct.
CERT_EXTENSION extension(const char* oid, bool critical, const der::Bytes& value) {
  return CERT_EXTENSION{
      const_cast<LPSTR>(oid), critical ? TRUE : FALSE,
      CRYPT_OBJID_BLOB{static_cast<DWORD>(value.size()), const_cast<BYTE*>(value.data())}};
}

}  // namespace

// Tests the structure alone; neither the key nor the signature is checked.
bool is_certificate_request(der::View request) { return read_request(request).has_value(); }

// `issuer_key` must be the private key of `issuer`: the two are not compared here, and the
// certificate names one while being signed by the other.
int issue_certificate(der::View request, int serial, const RsaKey& issuer_key,
                      const Certificate& issuer, der::Bytes* out) {
  // Needed before key_identifier, which hashes with libgcrypt.
  if (!gcry::ready()) return kKrInternal;
  const std::optional<Request> parts = read_request(request);
  // crypt32 takes sizes as DWORD, so a longer request would be cut short by the casts below.
  if (!parts || request.size() > MAXDWORD) return kKrUnreadableCertificate;
  Decoded<CERT_PUBLIC_KEY_INFO> key =
      decode<CERT_PUBLIC_KEY_INFO>(X509_PUBLIC_KEY_INFO, parts->public_key_info.data(),
                                   static_cast<DWORD>(parts->public_key_info.size()));
  if (!key) return kKrUnreadableKey;
  CRYPT_DATA_BLOB signed_request{static_cast<DWORD>(request.size()),
                                 const_cast<BYTE*>(request.data())};
  // Shows that the requester holds the private key for the public key being certified.
  if (!CryptVerifyCertificateSignatureEx(0, X509_ASN_ENCODING, CRYPT_VERIFY_CERT_SIGN_SUBJECT_BLOB,
                                         &signed_request, CRYPT_VERIFY_CERT_SIGN_ISSUER_PUBKEY,
                                         key.get(), 0, nullptr)) {
    return kKrBadSignature;
  }

  std::vector<BYTE> serial_number;
  if (!make_serial(serial, &serial_number)) return kKrInternal;
  FILETIME now_raw;
  GetSystemTimeAsFileTime(&now_raw);
  std::uint64_t now = (std::uint64_t{now_raw.dwHighDateTime} << 32) | now_raw.dwLowDateTime;
  // Certificate times hold whole seconds, so the fraction is dropped: 123,456,789 ticks become
  // 120,000,000.
  now -= now % kFiletimeSecond;

  // Of the request's extensions only the subject's alternative names are taken over; the
  // issuer decides everything else (a request cannot ask to become a CA).
  const der::Bytes not_a_ca = der::sequence({});
  // The first byte counts unused low bits: 5 of 8, leaving 101 from 0xa0, which sets bits 0 and 2.
  const unsigned char usage_bits[] = {0x05, 0xa0};  // digitalSignature, keyEncipherment
  const der::Bytes usage = der::element(der::kBitString, usage_bits);
  const der::Bytes subject_id = der::element(der::kOctetString, key_identifier(*key));
  // The key identifier is an implicitly tagged [0] field, so the raw bytes follow tag 0x80
  // directly, without the OCTET STRING header that the subject's identifier has.
  const der::Bytes authority_id =
      der::sequence({der::element(0x80, issuer_key_identifier(*issuer.context()->pCertInfo))});
  std::vector<CERT_EXTENSION> extensions = {
      extension(szOID_BASIC_CONSTRAINTS2, true, not_a_ca),
      extension(szOID_KEY_USAGE, true, usage),
      extension(szOID_SUBJECT_KEY_IDENTIFIER, false, subject_id),
      extension(szOID_AUTHORITY_KEY_IDENTIFIER2, false, authority_id),
  };
  // A named copy at this scope, since the extension entry keeps a pointer to it until encoding.
  const der::Bytes alt_name(parts->alt_name.begin(), parts->alt_name.end());
  if (!alt_name.empty()) {
    extensions.push_back(extension(szOID_SUBJECT_ALT_NAME2, parts->alt_name_critical, alt_name));
  }

  CERT_INFO cert{};
  cert.dwVersion = CERT_V3;
  cert.SerialNumber =
      CRYPT_INTEGER_BLOB{static_cast<DWORD>(serial_number.size()), serial_number.data()};
  // Must agree with the SHA-256 digest signed below; changing one means changing the other.
  cert.SignatureAlgorithm.pszObjId = const_cast<LPSTR>(szOID_RSA_SHA256RSA);
  cert.SignatureAlgorithm.Parameters =
      CRYPT_OBJID_BLOB{sizeof kNullParameters, const_cast<BYTE*>(kNullParameters)};
  // The issuer's subject is reused as encoded, so the names match byte for byte when a chain is
  // built.
  cert.Issuer = issuer.context()->pCertInfo->Subject;
  cert.NotBefore = filetime(now);
  cert.NotAfter = filetime(now + kValidity);
  cert.Subject = CERT_NAME_BLOB{static_cast<DWORD>(parts->subject.size()),
                                const_cast<BYTE*>(parts->subject.data())};
  // A shallow copy: its pointers still lead into the block that `key` owns.
  cert.SubjectPublicKeyInfo = *key;
  cert.cExtension = static_cast<DWORD>(extensions.size());
  cert.rgExtension = extensions.data();

  BYTE* encoded = nullptr;
  DWORD encoded_size = 0;
  if (!CryptEncodeObjectEx(X509_ASN_ENCODING, X509_CERT_TO_BE_SIGNED, &cert,
                           CRYPT_ENCODE_ALLOC_FLAG, nullptr, &encoded, &encoded_size)) {
    return kKrInternal;
  }
  // crypt32 allocated this buffer; holding it here frees it on every return below, while `encoded`
  // stays usable until then.
  std::unique_ptr<BYTE, LocalRelease> to_be_signed(encoded);
  unsigned char digest[kSha256Size];
  if (sha256(encoded, static_cast<int>(encoded_size), digest) != kKrOk) return kKrInternal;
  SecureBytes signature;
  if (int rc = issuer_key.sign_digest(digest, &signature); rc != kKrOk) return rc;
  *out = der::signed_envelope(der::View(encoded, encoded_size), der::view(signature));
  return kKrOk;
}

}  // namespace krcrypto
