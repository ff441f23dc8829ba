/*
 * Builds DER elements from the inside out and reads them back through a cursor. The writers all
 * end in element, which puts tag and length before finished content, so nested structures are made
 * by passing whole elements to constructed. On the reading side the Reader methods all go through
 * next, which checks the header and moves rest_ past the element only on success.
 */
#include "der.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace krcrypto::der {
namespace {

// Below 128 the length is one byte; above, a count byte with the top bit set comes before the
// big-endian digits. 300 is 0x012c, collected as 2c, 01 and written as 82 01 2c.
void append_length(Bytes* out, std::size_t n) {
  if (n < 0x80) {
    out->push_back(static_cast<unsigned char>(n));
    return;
  }
  unsigned char digits[sizeof(std::size_t)];
  int count = 0;
  for (; n > 0; n >>= 8) digits[count++] = static_cast<unsigned char>(n);
  out->push_back(static_cast<unsigned char>(0x80 | count));
  while (count > 0) out->push_back(digits[--count]);
}

void append(Bytes* out, View part) { out->insert(out->end(), part.begin(), part.end()); }

// Seven bits to a byte, highest group first, with the top bit set on every byte but the last:
// 113549 becomes 86 f7 0d. Five digits are enough for 32 bits.
void append_base128(Bytes* out, std::uint32_t value) {
  unsigned char digits[5];
  int count = 0;
  // The test comes last so that 0 still yields one byte.
  do {
    digits[count++] = static_cast<unsigned char>(value & 0x7f);
    value >>= 7;
  } while (value > 0);
  while (count > 1) out->push_back(static_cast<unsigned char>(digits[--count] | 0x80));
  out->push_back(digits[0]);
}

}  // namespace

Bytes element(unsigned char tag, View content) {
  Bytes out;
  out.reserve(content.size() + 6);
  out.push_back(tag);
  append_length(&out, content.size());
  append(&out, content);
  return out;
}

Bytes constructed(unsigned char tag, std::initializer_list<View> parts) {
  Bytes content;
  std::size_t total = 0;
  for (View part : parts) total += part.size();
  content.reserve(total);
  for (View part : parts) append(&content, part);
  return element(tag, content);
}

Bytes integer(View magnitude) {
  while (magnitude.size() > 1 && magnitude[0] == 0) magnitude = magnitude.subspan(1);
  Bytes content;
  // DER integers are signed, so 80 is written as 00 80 to stay positive. An empty magnitude
  // becomes a single 0.
  if (magnitude.empty() || (magnitude[0] & 0x80) != 0) content.push_back(0);
  append(&content, magnitude);
  return element(kInteger, content);
}

Bytes small_integer(unsigned value) {
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
      static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  return integer(View(bytes, 4));
}

Bytes oid(std::string_view dotted) {
  std::vector<std::uint32_t> arcs;
  // The bound is <= so that an empty text or a trailing dot gives an empty arc, which from_chars
  // refuses.
  for (std::size_t at = 0; at <= dotted.size();) {
    std::size_t end = dotted.find('.', at);
    if (end == std::string_view::npos) end = dotted.size();
    std::uint32_t arc = 0;
    if (std::from_chars(dotted.data() + at, dotted.data() + end, arc).ec != std::errc()) {
      throw std::invalid_argument("object identifier");
    }
    arcs.push_back(arc);
    at = end + 1;
  }
  if (arcs.size() < 2) throw std::invalid_argument("object identifier");
  Bytes content;
  append_base128(&content, arcs[0] * 40 + arcs[1]);
  for (std::size_t i = 2; i < arcs.size(); ++i) append_base128(&content, arcs[i]);
  return element(kOid, content);
}

Bytes null() { return element(kNull, {}); }

Bytes bit_string(View bytes) {
  Bytes content;
  content.reserve(bytes.size() + 1);
  content.push_back(0);  // no unused bits
  append(&content, bytes);
  return element(kBitString, content);
}

Bytes signed_envelope(View to_be_signed, View signature) {
  // The inner elements are temporaries that live until the end of this expression, by which time
  // their bytes have been copied.
  return sequence({to_be_signed, sequence({oid(kSha256WithRsa), null()}), bit_string(signature)});
}

bool Reader::next_any(unsigned char* tag, View* content) {
  if (rest_.empty()) return false;
  *tag = rest_[0];
  // Expecting the tag just read lets next make its usual checks, so multi-byte tags are still
  // refused.
  return next(*tag, content);
}

bool Reader::next(unsigned char tag, View* content, View* whole) {
  // Low five bits all set would announce a tag of more than one byte.
  if (rest_.size() < 2 || rest_[0] != tag || (tag & 0x1f) == 0x1f) return false;
  std::size_t length = rest_[1];
  std::size_t header = 2;
  if (length >= 0x80) {
    const std::size_t count = length & 0x7f;
    // No indefinite lengths, no more than four length bytes, no leading zero byte.
    if (count == 0 || count > 4 || rest_.size() < 2 + count || rest_[2] == 0) return false;
    length = 0;
    for (std::size_t i = 0; i < count; ++i) length = (length << 8) | rest_[2 + i];
    // 81 7f is refused, while 81 80 is the shortest form for 128.
    if (length < 0x80) return false;  // the short form would have done
    header += count;
  }
  // Comparing with what is left avoids a sum that could overflow; the header is already known to
  // fit.
  if (length > rest_.size() - header) return false;
  if (content != nullptr) *content = rest_.subspan(header, length);
  if (whole != nullptr) *whole = rest_.subspan(0, header + length);
  rest_ = rest_.subspan(header + length);
  return true;
}

bool Reader::skip(unsigned char tag) { return next(tag, nullptr); }

bool Reader::next_unsigned(View* magnitude) {
  View content;
  // A set top bit means a negative number. When next succeeds but a later check fails, the element
  // has already been consumed.
  if (!next(kInteger, &content) || content.empty() || (content[0] & 0x80) != 0) return false;
  if (content.size() > 1 && content[0] == 0) {
    // 00 7f is refused, while 00 80 gives the magnitude 80.
    if ((content[1] & 0x80) == 0) return false;  // not minimal
    content = content.subspan(1);
  }
  *magnitude = content;
  return true;
}

bool Reader::next_small(unsigned* value) {
  View magnitude;
  if (!next_unsigned(&magnitude) || magnitude.size() > 4) return false;
  *value = 0;
  for (unsigned char b : magnitude) *value = (*value << 8) | b;
  return true;
}

bool Reader::next_oid(std::string_view dotted) {
  View content;
  if (!next(kOid, &content)) return false;
  // Encodes `dotted` and strips its header again, so that the two contents are compared as bytes.
  // A malformed `dotted` throws from oid.
  const Bytes expected = oid(dotted);
  Reader inner(View(expected.data(), expected.size()));
  View wanted;
  return inner.next(kOid, &wanted) &&
         std::equal(content.begin(), content.end(), wanted.begin(), wanted.end());
}

}  // namespace krcrypto::der
