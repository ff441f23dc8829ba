/*
 * Keeps RSA keys as libgcrypt S-expressions and converts them to and from DER. The reading
 * functions peel off the DER layers and end in from_numbers, which sets the public expression
 * together with the modulus and exponent bytes; private keys then add `private_`. The operations
 * each build a request expression, run it on the matching half of the key and take one value out
 * of the result. Signature checking works on the bare numbers instead. The modulus bytes set the
 * width of results and the range of accepted inputs.
 */
#include "rsa_key.h"

#include <krcrypto/krcrypto.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace krcrypto {
namespace {

// The DER DigestInfo of a SHA-256 digest up to the digest itself (RFC 8017, 9.2).
constexpr unsigned char kSha256DigestInfo[] = {0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60,
                                               0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02,
                                               0x01, 0x05, 0x00, 0x04, 0x20};
// OAEP with SHA-256 takes at most the modulus length less twice the digest and 2.
constexpr std::size_t kOaepOverhead = 2 * kSha256Size + 2;
// PKCS#1 v1.5 signature padding: at least 8 bytes of 0xff.
constexpr std::size_t kMinimumPadding = 8;

der::View view_of(const SecureBytes& b) { return der::View(b.data(), b.size()); }

// Goes through a SecureBytes because the number may be a private one.
der::Bytes integer_of(gcry_mpi_t m) { return der::integer(view_of(gcry::mpi_bytes(m))); }

gcry::Sexp build_public(gcry_mpi_t n, gcry_mpi_t e) {
  gcry_sexp_t s = nullptr;
  if (gcry_sexp_build(&s, nullptr, "(public-key (rsa (n %m) (e %m)))", n, e) != 0) return nullptr;
  return gcry::Sexp(s);
}

// The private key from the PKCS#1 numbers; libgcrypt wants p < q and u = p^-1 mod q.
gcry::Sexp build_private(der::View n, der::View e, der::View d, der::View p, der::View q) {
  // The last argument is false for the public numbers and true for the secret ones.
  gcry::Mpi mn = gcry::mpi_from(n.data(), n.size(), false);
  gcry::Mpi me = gcry::mpi_from(e.data(), e.size(), false);
  gcry::Mpi md = gcry::mpi_from(d.data(), d.size(), true);
  gcry::Mpi mp = gcry::mpi_from(p.data(), p.size(), true);
  gcry::Mpi mq = gcry::mpi_from(q.data(), q.size(), true);
  if (!mn || !me || !md || !mp || !mq) return nullptr;
  // Swapping the primes leaves n and d valid; only the inverse depends on the order. With primes
  // 11 and 3 this makes p = 3 and q = 11, so u = 4, since 3 * 4 = 12 = 1 mod 11.
  if (gcry_mpi_cmp(mp.get(), mq.get()) > 0) std::swap(mp, mq);
  gcry::Mpi mu(gcry_mpi_snew(0));
  // gcry_mpi_invm returns 0 when there is no inverse, as when both primes are equal, and such
  // numbers cannot form a key.
  if (!mu || gcry_mpi_invm(mu.get(), mp.get(), mq.get()) == 0) return nullptr;
  gcry_sexp_t s = nullptr;
  if (gcry_sexp_build(&s, nullptr, "(private-key (rsa (n %m) (e %m) (d %m) (p %m) (q %m) (u %m)))",
                      mn.get(), me.get(), md.get(), mp.get(), mq.get(), mu.get()) != 0) {
    return nullptr;
  }
  gcry::Sexp key(s);
  // Numbers can parse well and still not belong together, so libgcrypt checks their consistency
  // before the key is accepted.
  if (gcry_pk_testkey(key.get()) != 0) return nullptr;
  return key;
}

// Reads the AlgorithmIdentifier of rsaEncryption (its parameters NULL or absent).
bool read_rsa_algorithm(der::Reader* outer) {
  der::View algorithm;
  if (!outer->next(der::kSequence, &algorithm)) return false;
  der::Reader r(algorithm);
  if (!r.next_oid(der::kRsaEncryption)) return false;
  // An absent parameter field is let through, but a NULL that is present must have no content, and
  // nothing may follow it.
  if (r.at(der::kNull)) {
    der::View nothing;
    if (!r.next(der::kNull, &nothing) || !nothing.empty()) return false;
  }
  return r.done();
}

// The one RSA number out of a result S-expression such as (sig-val (rsa (s ...))), as bytes
// of the modulus length.
SecureBytes number_of(gcry_sexp_t result, const char* token, std::size_t width) {
  // Finds the list that starts with `token`; element 0 is the token itself, so the number is
  // element 1. `width` matters because a value may have leading zero bytes: about one signature in
  // 256 would otherwise come out shorter than the modulus. An empty result means failure.
  gcry::Sexp found(gcry_sexp_find_token(result, token, 0));
  if (!found) return {};
  gcry::Mpi m(gcry_sexp_nth_mpi(found.get(), 1, GCRYMPI_FMT_USG));
  return m ? gcry::mpi_bytes(m.get(), width) : SecureBytes();
}

}  // namespace

std::optional<RsaKey> RsaKey::from_numbers(der::View n, der::View e) {
  if (n.empty() || e.empty()) return std::nullopt;
  gcry::Mpi mn = gcry::mpi_from(n.data(), n.size(), false);
  gcry::Mpi me = gcry::mpi_from(e.data(), e.size(), false);
  if (!mn || !me) return std::nullopt;
  RsaKey key;
  key.public_ = build_public(mn.get(), me.get());
  if (!key.public_) return std::nullopt;
  // size() is the length of this copy, so `n` has to come without a leading zero byte, or outputs
  // would be one byte too wide.
  key.modulus_ = SecureBytes(n.data(), n.size());
  key.exponent_ = SecureBytes(e.data(), e.size());
  return key;
}

// Both forms end in the same RSAPrivateKey sequence. With `pkcs8` set it is unwrapped from the
// OCTET STRING first; otherwise the outer sequence is already it. Bytes after the outer sequence
// make the key fail.
std::optional<RsaKey> RsaKey::from_private_der(der::View der, bool pkcs8) {
  if (!gcry::ready()) return std::nullopt;
  der::Reader top(der);
  der::View body;
  if (!top.next(der::kSequence, &body) || !top.done()) return std::nullopt;
  der::View rsa = body;
  if (pkcs8) {
    // PrivateKeyInfo (version 0) or OneAsymmetricKey (version 1); attributes and the public
    // key that may follow are not needed.
    der::Reader info(body);
    unsigned version = 0;
    der::View octets;
    // The reader steps through the fields in order, so version, algorithm and key octets must be
    // read in this sequence. `info` is deliberately not asked whether it is done.
    if (!info.next_small(&version) || version > 1 || !read_rsa_algorithm(&info) ||
        !info.next(der::kOctetString, &octets)) {
      return std::nullopt;
    }
    der::Reader inner(octets);
    if (!inner.next(der::kSequence, &rsa) || !inner.done()) return std::nullopt;
  }
  // RSAPrivateKey: version 0 (two primes), n, e, d, p, q, d mod (p-1), d mod (q-1), q^-1 mod p.
  der::Reader r(rsa);
  unsigned version = 1;
  der::View n, e, d, p, q, dp, dq, qinv;
  // The three CRT values have to be present for the structure to be complete, but they are not
  // handed on: build_private computes its own inverse, and private_info derives all three again.
  if (!r.next_small(&version) || version != 0 || !r.next_unsigned(&n) || !r.next_unsigned(&e) ||
      !r.next_unsigned(&d) || !r.next_unsigned(&p) || !r.next_unsigned(&q) ||
      !r.next_unsigned(&dp) || !r.next_unsigned(&dq) || !r.next_unsigned(&qinv) || !r.done()) {
    return std::nullopt;
  }
  std::optional<RsaKey> key = from_numbers(n, e);
  if (!key) return std::nullopt;
  key->private_ = build_private(n, e, d, p, q);
  if (!key->private_) return std::nullopt;
  return key;
}

std::optional<RsaKey> RsaKey::from_public_info(der::View der) {
  der::Reader top(der);
  der::View info;
  if (!top.next(der::kSequence, &info) || !top.done()) return std::nullopt;
  der::Reader r(info);
  der::View bits;
  // The first byte of a BIT STRING counts the unused bits at its end. A key is whole bytes, so it
  // must be 0, and the key's DER starts after it.
  if (!read_rsa_algorithm(&r) || !r.next(der::kBitString, &bits) || !r.done() || bits.empty() ||
      bits[0] != 0) {
    return std::nullopt;
  }
  return from_public_key(bits.subspan(1));
}

std::optional<RsaKey> RsaKey::from_public_key(der::View der) {
  if (!gcry::ready()) return std::nullopt;
  der::Reader top(der);
  der::View numbers;
  if (!top.next(der::kSequence, &numbers) || !top.done()) return std::nullopt;
  der::Reader r(numbers);
  der::View n, e;
  if (!r.next_unsigned(&n) || !r.next_unsigned(&e) || !r.done()) return std::nullopt;
  return from_numbers(n, e);
}

// Slow, since libgcrypt searches for primes. The public half goes through from_numbers like that
// of a parsed key, so both kinds hold the same fields; the private expression is kept just as
// libgcrypt made it.
std::optional<RsaKey> RsaKey::generate(unsigned bits) {
  if (!gcry::ready()) return std::nullopt;
  gcry_sexp_t parameters = nullptr;
  if (gcry_sexp_build(&parameters, nullptr, "(genkey (rsa (nbits %u)))", bits) != 0) {
    return std::nullopt;
  }
  gcry::Sexp request(parameters);
  gcry_sexp_t made = nullptr;
  if (gcry_pk_genkey(&made, request.get()) != 0) return std::nullopt;
  gcry::Sexp pair(made);
  gcry::Sexp private_key(gcry_sexp_find_token(pair.get(), "private-key", 0));
  gcry_mpi_t n = nullptr;
  gcry_mpi_t e = nullptr;
  // gcry_sexp_extract_param returns 0 on success and allocates both numbers, which `mn` and `me`
  // then own.
  if (!private_key || gcry_sexp_extract_param(private_key.get(), nullptr, "ne", &n, &e, nullptr)) {
    return std::nullopt;
  }
  gcry::Mpi mn(n);
  gcry::Mpi me(e);
  const SecureBytes modulus = gcry::mpi_bytes(mn.get());
  const SecureBytes exponent = gcry::mpi_bytes(me.get());
  std::optional<RsaKey> key = from_numbers(view_of(modulus), view_of(exponent));
  if (!key) return std::nullopt;
  key->private_ = std::move(private_key);
  return key;
}

// The four-iterator form of std::equal also compares lengths, so keys of different sizes are
// unequal and nothing is read past an end.
bool RsaKey::same_public_key(const RsaKey& other) const {
  return std::equal(modulus_.data(), modulus_.data() + modulus_.size(), other.modulus_.data(),
                    other.modulus_.data() + other.modulus_.size()) &&
         std::equal(exponent_.data(), exponent_.data() + exponent_.size(), other.exponent_.data(),
                    other.exponent_.data() + other.exponent_.size());
}

// Writes the form that from_private_der reads with `pkcs8` set. An empty result stands for failure
// as well as for a key without a private half.
der::Bytes RsaKey::private_info() const {
  if (!private_) return {};
  // Filled in the order of the letters in "nedpq", which the owners below rely on.
  gcry_mpi_t raw[5] = {};
  if (gcry_sexp_extract_param(private_.get(), nullptr, "nedpq", &raw[0], &raw[1], &raw[2], &raw[3],
                              &raw[4], nullptr) != 0) {
    return {};
  }
  gcry::Mpi n(raw[0]), e(raw[1]), d(raw[2]), p(raw[3]), q(raw[4]);
  // PKCS#1 names the larger prime p, as OpenSSL writes it.
  if (gcry_mpi_cmp(p.get(), q.get()) < 0) std::swap(p, q);
  // Worked through with p = 11, q = 3, d = 7: dp = 7 mod 10 = 7, dq = 7 mod 2 = 1, and qinv = 4
  // because 3 * 4 = 12 = 1 mod 11. These values are secret, hence gcry_mpi_snew, which allocates
  // in secure memory.
  gcry::Mpi dp(gcry_mpi_snew(0)), dq(gcry_mpi_snew(0)), qinv(gcry_mpi_snew(0));
  gcry::Mpi p1(gcry_mpi_snew(0)), q1(gcry_mpi_snew(0));
  gcry_mpi_sub_ui(p1.get(), p.get(), 1);
  gcry_mpi_sub_ui(q1.get(), q.get(), 1);
  gcry_mpi_mod(dp.get(), d.get(), p1.get());
  gcry_mpi_mod(dq.get(), d.get(), q1.get());
  // Has to follow the swap above, as the inverse is that of the smaller prime modulo the larger.
  if (gcry_mpi_invm(qinv.get(), q.get(), p.get()) == 0) return {};
  const der::Bytes rsa =
      der::sequence({der::small_integer(0), integer_of(n.get()), integer_of(e.get()),
                     integer_of(d.get()), integer_of(p.get()), integer_of(q.get()),
                     integer_of(dp.get()), integer_of(dq.get()), integer_of(qinv.get())});
  return der::sequence({der::small_integer(0),
                        der::sequence({der::oid(der::kRsaEncryption), der::null()}),
                        der::element(der::kOctetString, rsa)});
}

der::Bytes RsaKey::public_info() const {
  const der::Bytes numbers =
      der::sequence({der::integer(view_of(modulus_)), der::integer(view_of(exponent_))});
  return der::sequence(
      {der::sequence({der::oid(der::kRsaEncryption), der::null()}), der::bit_string(numbers)});
}

int RsaKey::oaep_encrypt(const unsigned char* in, std::size_t length, SecureBytes* out) const {
  // Testing size() against the overhead first keeps the unsigned subtraction from wrapping for a
  // tiny key. A 2048-bit key has 256 bytes and takes at most 256 - 66 = 190.
  if (in == nullptr || length == 0 || size() < kOaepOverhead || length > size() - kOaepOverhead) {
    return kKrBadArgument;
  }
  gcry::SecureCopy plain = gcry::secure_copy(in, length);
  gcry_sexp_t data = nullptr;
  // %b takes two arguments, an int length and then the pointer, hence the cast. libgcrypt applies
  // the OAEP padding itself because of the flags.
  if (!plain || gcry_sexp_build(&data, nullptr, "(data (flags oaep) (hash-algo sha256) (value %b))",
                                static_cast<int>(length), plain.get()) != 0) {
    return kKrInternal;
  }
  gcry::Sexp request(data);
  gcry_sexp_t result = nullptr;
  if (gcry_pk_encrypt(&result, request.get(), public_.get()) != 0) return kKrInternal;
  gcry::Sexp sealed(result);
  SecureBytes wrapped = number_of(sealed.get(), "a", size());
  if (wrapped.empty()) return kKrInternal;
  *out = std::move(wrapped);
  return kKrOk;
}

// Input shorter than the modulus is accepted, since only its value as a number counts. A value of
// n or more cannot be an RSA result for this key and is turned away before libgcrypt sees it.
int RsaKey::oaep_decrypt(const unsigned char* in, std::size_t length, SecureBytes* out) const {
  if (!private_) return kKrNoPrivateKey;
  if (in == nullptr || length == 0) return kKrBadArgument;
  if (length > size()) return kKrDecryptFailed;
  gcry::Mpi c = gcry::mpi_from(in, length, false);
  gcry::Mpi n = gcry::mpi_from(modulus_, false);
  if (!c || !n) return kKrInternal;
  if (gcry_mpi_cmp(c.get(), n.get()) >= 0) return kKrDecryptFailed;
  gcry_sexp_t data = nullptr;
  if (gcry_sexp_build(&data, nullptr, "(enc-val (flags oaep) (hash-algo sha256) (rsa (a %m)))",
                      c.get()) != 0) {
    return kKrInternal;
  }
  gcry::Sexp request(data);
  gcry_sexp_t result = nullptr;
  // Each failure of the decryption gives the same code, so a caller cannot tell wrong padding from
  // a wrong key.
  if (gcry_pk_decrypt(&result, request.get(), private_.get()) != 0) return kKrDecryptFailed;
  gcry::Sexp opened(result);
  std::optional<SecureBytes> plain = gcry::token_bytes(opened.get(), "value");
  if (!plain) return kKrDecryptFailed;
  *out = std::move(*plain);
  return kKrOk;
}

// `digest` must point to 32 bytes; no length is passed that could be checked. libgcrypt adds the
// DigestInfo and the padding, the same layout that recover_digest takes apart.
int RsaKey::sign_digest(const unsigned char* digest, SecureBytes* signature) const {
  if (!private_) return kKrNoPrivateKey;
  gcry_sexp_t data = nullptr;
  if (gcry_sexp_build(&data, nullptr, "(data (flags pkcs1) (hash sha256 %b))",
                      static_cast<int>(kSha256Size), digest) != 0) {
    return kKrInternal;
  }
  gcry::Sexp request(data);
  gcry_sexp_t result = nullptr;
  if (gcry_pk_sign(&result, request.get(), private_.get()) != 0) return kKrInternal;
  gcry::Sexp signed_value(result);
  SecureBytes s = number_of(signed_value.get(), "s", size());
  if (s.empty()) return kKrInternal;
  *signature = std::move(s);
  return kKrOk;
}

// Undoes the signature with the public key and checks everything around the digest. It does not
// know which digest is expected: the caller has to compare the returned one with its own.
int RsaKey::recover_digest(const unsigned char* signature, std::size_t length,
                           SecureBytes* digest) const {
  if (signature == nullptr || length == 0) return kKrBadArgument;
  if (length > size()) return kKrBadSignature;
  gcry::Mpi s = gcry::mpi_from(signature, length, false);
  gcry::Mpi n = gcry::mpi_from(modulus_, false);
  gcry::Mpi e = gcry::mpi_from(exponent_, false);
  gcry::Mpi m(gcry_mpi_new(0));
  if (!s || !n || !e || !m) return kKrInternal;
  if (gcry_mpi_cmp(s.get(), n.get()) >= 0) return kKrBadSignature;
  // The public operation, s^e mod n. Nothing in it is secret, so ordinary memory is enough.
  gcry_mpi_powm(m.get(), s.get(), e.get(), n.get());
  // EM = 0x00 0x01 0xff... 0x00 DigestInfo(SHA-256, digest), as long as the modulus.
  const SecureBytes em = gcry::mpi_bytes(m.get(), size());
  constexpr std::size_t kTail = sizeof kSha256DigestInfo + kSha256Size;
  // With the 19-byte prefix and the 32-byte digest the tail is 51 bytes, so the shortest block
  // that passes has 3 + 8 + 51 = 62.
  if (em.size() < 3 + kMinimumPadding + kTail) return kKrBadSignature;
  // The place of the zero byte is computed from the end, not searched for, so the padding must
  // fill all the room and nothing can follow the digest. For a 256-byte block it is at 256 - 51 -
  // 1 = 204, with 0xff in bytes 2 to 203.
  const std::size_t separator = em.size() - kTail - 1;
  const unsigned char* p = em.data();
  const bool ff = std::all_of(p + 2, p + separator, [](unsigned char b) { return b == 0xff; });
  if (p[0] != 0 || p[1] != 1 || !ff || p[separator] != 0 ||
      std::memcmp(p + separator + 1, kSha256DigestInfo, sizeof kSha256DigestInfo) != 0) {
    return kKrBadSignature;
  }
  *digest = SecureBytes(p + em.size() - kSha256Size, kSha256Size);
  return kKrOk;
}

}  // namespace krcrypto
