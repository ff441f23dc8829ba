// DER (ITU-T X.690) for the structures the engine writes and reads itself: PKCS#8 and
// PKCS#1 private keys, SubjectPublicKeyInfo, certificate requests and signed envelopes.
// Everything here may hold key material, so every buffer is wiped when it is released.
//
//   der::Bytes spki = der::sequence({der::sequence({der::oid(der::kRsaEncryption), der::null()}),
//                                    der::bit_string(rsa_public_key)});
#ifndef KRCRYPTO_SRC_WIN_DER_H_
#define KRCRYPTO_SRC_WIN_DER_H_

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "secure_bytes.h"

namespace krcrypto::der {

// An allocator that wipes what it hands back, so that growing or dropping a buffer leaves no
// copy of its bytes behind.
template <class T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) {
    secure_wipe(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  friend bool operator==(const WipingAllocator&, const WipingAllocator&) { return true; }
};

using Bytes = std::vector<unsigned char, WipingAllocator<unsigned char>>;
using View = std::span<const unsigned char>;

// Object identifiers, dotted.
inline constexpr std::string_view kRsaEncryption = "1.2.840.113549.1.1.1";
inline constexpr std::string_view kSha256WithRsa = "1.2.840.113549.1.1.11";
inline constexpr std::string_view kCommonName = "2.5.4.3";
inline constexpr std::string_view kEmailAddress = "1.2.840.113549.1.9.1";
inline constexpr std::string_view kExtensionRequest = "1.2.840.113549.1.9.14";
inline constexpr std::string_view kSubjectAltName = "2.5.29.17";

// Tags of the universal types used here.
enum Tag : unsigned char {
  kBoolean = 0x01,
  kInteger = 0x02,
  kBitString = 0x03,
  kOctetString = 0x04,
  kNull = 0x05,
  kOid = 0x06,
  kUtf8String = 0x0c,
  kIa5String = 0x16,
  kSequence = 0x30,
  kSet = 0x31,
};
// The tag of a constructed, context-specific [n].
constexpr unsigned char context(unsigned n) { return static_cast<unsigned char>(0xa0 | n); }

inline View view(const SecureBytes& b) { return View(b.data(), b.size()); }

// Writing. Each returns one whole element.
Bytes element(unsigned char tag, View content);
Bytes constructed(unsigned char tag, std::initializer_list<View> parts);
inline Bytes sequence(std::initializer_list<View> parts) { return constructed(kSequence, parts); }
inline Bytes set(std::initializer_list<View> parts) { return constructed(kSet, parts); }
// An INTEGER of the unsigned big-endian number (leading zeros dropped, a 0 added when the top
// bit is set).
Bytes integer(View magnitude);
Bytes small_integer(unsigned value);
Bytes oid(std::string_view dotted);
Bytes null();
// A BIT STRING holding whole bytes.
Bytes bit_string(View bytes);

// The SEQUENCE that signed X.509 structures share: the signed part, sha256WithRSAEncryption,
// the signature.
Bytes signed_envelope(View to_be_signed, View signature);

// Reading, strictly: definite minimal lengths, single-byte tags, minimal integers.
class Reader {
 public:
  explicit Reader(View data) : rest_(data) {}
  bool done() const { return rest_.empty(); }
  bool at(unsigned char tag) const { return !rest_.empty() && rest_[0] == tag; }
  // Reads the next element if it has this tag: its content into `content`, the whole element
  // (tag, length and content) into `whole` when given.
  bool next(unsigned char tag, View* content, View* whole = nullptr);
  // Reads the next element whatever its tag.
  bool next_any(unsigned char* tag, View* content);
  // Reads the next element if it has this tag, whatever its content.
  bool skip(unsigned char tag);
  // A non-negative INTEGER as its unsigned big-endian magnitude (no leading zero).
  bool next_unsigned(View* magnitude);
  bool next_small(unsigned* value);
  // An OBJECT IDENTIFIER equal to `dotted`.
  bool next_oid(std::string_view dotted);

 private:
  View rest_;
};

}  // namespace krcrypto::der

#endif  // KRCRYPTO_SRC_WIN_DER_H_
