/*
 * Looks for a given name among those a certificate carries. subject_names and alt_names walk the
 * DER with der::Reader, turn each candidate value into UTF-8 through string_text and compare it in
 * text_is. The first match ends the walk, and a value that cannot be decoded counts as no match.
 */
#include "x509_names.h"

#include <cstdint>

#include "engine_common.h"

namespace krcrypto {
namespace {

enum StringTag : unsigned char {
  kUtf8 = 0x0c,
  kPrintable = 0x13,
  kT61 = 0x14,
  kIa5 = 0x16,
  kVisible = 0x1a,
  kUniversal = 0x1c,
  kBmp = 0x1e,
};
// GeneralName choices, [1] and [2] IMPLICIT IA5String.
constexpr unsigned char kRfc822Name = 0x81;
constexpr unsigned char kDnsName = 0x82;

// Expects a code point of at most 0x10ffff that is no surrogate; wide_text checks this before
// calling. For example, 0xe9 takes the two-byte branch and gives 0xc3 0xa9.
void append_utf8(std::string* out, std::uint32_t c) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xc0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xe0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    *out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    *out += static_cast<char>(0xf0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    *out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// Big-endian code units of `width` bytes (2: UTF-16 with surrogate pairs, 4: UTF-32).
std::optional<std::string> wide_text(der::View content, std::size_t width) {
  // Refusing a partial last unit also keeps content[i + k] within bounds below.
  if (content.size() % width != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < content.size(); i += width) {
    std::uint32_t c = 0;
    for (std::size_t k = 0; k < width; ++k) c = (c << 8) | content[i + k];
    // The i + 3 test makes sure a whole second unit follows. A high surrogate at the very end
    // fails it and is refused by the next branch, as is a low surrogate on its own.
    if (width == 2 && c >= 0xd800 && c < 0xdc00 && i + 3 < content.size()) {
      const std::uint32_t low = (std::uint32_t{content[i + 2]} << 8) | content[i + 3];
      if (low < 0xdc00 || low > 0xdfff) return std::nullopt;
      // For example, d83d de00 gives 0x10000 + 0xf400 + 0x200 = 0x1f600. The extra step of 2 then
      // skips the low half.
      c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
      i += 2;
    } else if ((c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff) {
      return std::nullopt;
    }
    append_utf8(&out, c);
  }
  return out;
}

// A name with an embedded NUL never matches.
bool text_is(const std::optional<std::string>& text, std::string_view name) {
  return text && text->find('\0') == std::string::npos && same_name(*text, name);
}

}  // namespace

std::optional<std::string> string_text(unsigned char tag, der::View content) {
  switch (tag) {
    case kUtf8:
    case kPrintable:
    case kIa5:
    case kVisible:
      return std::string(content.begin(), content.end());
    case kT61: {
      std::string out;
      // Each byte is taken as a code point of its own, so bytes from 0x80 up become two bytes of
      // UTF-8.
      for (unsigned char c : content) append_utf8(&out, c);
      return out;
    }
    case kBmp:
      return wide_text(content, 2);
    case kUniversal:
      return wide_text(content, 4);
    default:
      return std::nullopt;
  }
}

bool subject_names(der::View name_der, std::string_view name) {
  // Name ::= SEQUENCE OF SET OF SEQUENCE { type OID, value ANY }
  der::Reader top(name_der);
  der::View rdns;
  if (!top.next(der::kSequence, &rdns)) return false;
  der::Reader rdn_list(rdns);
  der::View rdn;
  // One SET may hold several attributes, so each is searched by the inner loop.
  while (rdn_list.next(der::kSet, &rdn)) {
    der::Reader attributes(rdn);
    der::View attribute;
    while (attributes.next(der::kSequence, &attribute)) {
      // Each OID test has its own reader at the start of the attribute, so the second does not
      // depend on where the first stopped. value_of is the reader whose OID matched, from which
      // the value is read next.
      der::Reader as_cn(attribute);
      der::Reader as_email(attribute);
      der::Reader* value_of = as_cn.next_oid(der::kCommonName)        ? &as_cn
                              : as_email.next_oid(der::kEmailAddress) ? &as_email
                                                                      : nullptr;
      unsigned char tag = 0;
      der::View value;
      if (value_of != nullptr && value_of->next_any(&tag, &value) &&
          text_is(string_text(tag, value), name)) {
        return true;
      }
    }
  }
  return false;
}

bool alt_names(der::View general_names, std::string_view name) {
  der::Reader top(general_names);
  der::View names;
  if (!top.next(der::kSequence, &names)) return false;
  der::Reader r(names);
  unsigned char tag = 0;
  der::View value;
  while (r.next_any(&tag, &value)) {
    // IMPLICIT tagging puts the choice's tag in place of the string's own, so kIa5 is passed by
    // hand. Other kinds of name are read and passed over.
    if ((tag == kRfc822Name || tag == kDnsName) && text_is(string_text(kIa5, value), name)) {
      return true;
    }
  }
  return false;
}

}  // namespace krcrypto
