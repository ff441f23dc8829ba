/*
 * Checks an XML declaration one pseudo-attribute at a time and extracts the encoding it names. A
 * single cursor moves from just after "<?xml" to the closing "?>", and where it stops on a failure
 * is the offset reported. declared_encoding screens raw bytes with may_begin, cuts out the
 * declaration, masks non-ASCII bytes and passes the copy to read.
 */
#include "declaration.h"

#include <algorithm>

#include "xml_chars.h"

namespace XMLEV::declaration {
namespace {

// The pseudo-attributes of a declaration `d`.
class Reader {
 public:
  // Needs at least "<?xml?>" (7 characters): `end_` is the offset of the closing "?>", and a
  // shorter `d` would make the subtraction wrap.
  explicit Reader(std::string_view d) : d_(d), at_(5), end_(d.size() - 2) {}

  // npos when the declaration is well-formed, else the offset of the fault. `encoding` gets
  // the value that names the encoding, if any.
  std::size_t read(std::string_view& encoding) {
    std::size_t name = 0, name_end = 0, value = 0;
    if (!pseudo_attribute(name, name_end, value) || name == kNone) return at_;
    if (d_.substr(name, name_end - name) != "version") return name;
    if (!pseudo_attribute(name, name_end, value)) return at_;
    if (name == kNone) return kNone;
    if (d_.substr(name, name_end - name) == "encoding") {
      // An empty value fails here too, because d_[value] is then its closing quote.
      if (!letter(d_[value])) return value;
      // `at_` is one past the closing quote. In "<?xml version='1.0' encoding='latin1'?>" value is
      // 30 and at_ is 37, so the length is 6.
      encoding = d_.substr(value, at_ - 1 - value);
      if (!pseudo_attribute(name, name_end, value)) return at_;
      if (name == kNone) return kNone;
    }
    if (d_.substr(name, name_end - name) != "standalone") return name;
    const std::string_view flag = d_.substr(value, at_ - 1 - value);
    if (flag != "yes" && flag != "no") return value;
    while (at_ < end_ && xml_chars::is_blank(static_cast<unsigned char>(d_[at_]))) ++at_;
    return at_ == end_ ? kNone : at_;
  }

 private:
  static constexpr std::size_t kNone = std::string_view::npos;

  static bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool value_char(char c) {
    return letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
  }
  bool blank_at(std::size_t i) const {
    return i < end_ && xml_chars::is_blank(static_cast<unsigned char>(d_[i]));
  }

  // Blanks, name, '=', a quoted value. False with at_ at the fault; true with name == kNone
  // when the declaration ends instead.
  bool pseudo_attribute(std::size_t& name, std::size_t& name_end, std::size_t& value) {
    name = kNone;
    if (at_ == end_) return true;
    if (!blank_at(at_)) return false;
    const std::size_t from = at_;
    while (blank_at(at_)) ++at_;
    if (at_ == end_) {
      // Steps back over trailing blanks, so that a missing version in "<?xml ?>" is reported at 5,
      // not 6.
      at_ = from;
      return true;
    }
    name = at_;
    for (;;) {
      if (at_ == end_ || d_[at_] == kNotAscii) return false;
      if (d_[at_] == '=') {
        name_end = at_;
        break;
      }
      if (blank_at(at_)) {
        name_end = at_;
        while (blank_at(at_)) ++at_;
        if (at_ == end_ || d_[at_] != '=') return false;
        break;
      }
      ++at_;
    }
    if (at_ == name) return false;
    ++at_;
    while (blank_at(at_)) ++at_;
    if (at_ == end_ || (d_[at_] != '"' && d_[at_] != '\'')) return false;
    const char quote = d_[at_++];
    value = at_;
    for (;; ++at_) {
      if (at_ == end_) return false;
      if (d_[at_] == quote) break;
      // kNotAscii is no value character either, so a masked byte ends the reading here.
      if (!value_char(d_[at_])) return false;
    }
    ++at_;
    return true;
  }

  std::string_view d_;
  std::size_t at_;
  std::size_t end_;
};

}  // namespace

bool may_begin(std::string_view text) {
  constexpr std::string_view kStart = "<?xml";
  // Compares only as much as has arrived: "<?x" or an empty text may still become a declaration.
  if (text.substr(0, 5) != kStart.substr(0, std::min<std::size_t>(text.size(), 5))) return false;
  if (text.size() <= 5) return true;
  if (xml_chars::is_blank(static_cast<unsigned char>(text[5]))) return true;
  return text[5] == '?' && (text.size() == 6 || text[6] == '>');
}

std::size_t read(std::string_view d, std::string_view& encoding) {
  return Reader(d).read(encoding);
}

std::string declared_encoding(std::string_view bytes) {
  // "<?xml" and a blank: "<?xml?>" lacks its version, and "<?xml-x ...?>" is an instruction.
  if (bytes.size() < 8 || !may_begin(bytes.substr(0, 6)) || bytes[5] == '?') return {};
  // No accepted name or value can contain "?>", so the first one closes any well-formed
  // declaration.
  const std::size_t end = bytes.find("?>");
  if (end == std::string_view::npos) return {};
  std::string text(bytes.substr(0, end + 2));
  for (char& c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) c = kNotAscii;
  }
  std::string_view name;
  // `name` may already be set when a later fault is found, such as a bad standalone; it is dropped
  // then.
  if (read(text, name) != std::string_view::npos) return {};
  // Copied because `name` points into the local `text`.
  return std::string(name);
}

}  // namespace XMLEV::declaration
