#include "doctype.h"

#include "xml_chars.h"

namespace XMLEV {

bool DoctypeEnd::take(char c) {
  switch (at_) {
    case At::kMain:
      if (c == '"' || c == '\'') {
        quote_ = c;
        at_ = At::kQuote;
      } else if (c == '[') {
        at_ = At::kSubset;
      }
      return c == '>';
    case At::kQuote:
      if (c == quote_) at_ = At::kMain;
      return false;
    case At::kSubset:
    case At::kSubsetQuote:
      if (at_ == At::kSubsetQuote) {
        if (c == quote_) at_ = At::kSubset;
      } else if (c == '"' || c == '\'') {
        quote_ = c;
        at_ = At::kSubsetQuote;
      } else if (c == '<') {
        at_ = At::kLt;
      } else if (c == ']') {
        at_ = At::kAfterSubset;
      }
      return false;
    case At::kLt:
      at_ = c == '!' ? At::kLtBang : c == '?' ? At::kPi : At::kSubset;
      return false;
    case At::kLtBang:
      at_ = c == '-' ? At::kLtBangDash : At::kSubset;
      return false;
    case At::kLtBangDash:
      at_ = c == '-' ? At::kComment : At::kSubset;
      return false;
    case At::kComment:
      if (c == '-') at_ = At::kCommentDash;
      return false;
    case At::kCommentDash:
      at_ = c == '-' ? At::kCommentDashDash : At::kComment;
      return false;
    case At::kCommentDashDash:
      at_ = c == '>' ? At::kSubset : c == '-' ? At::kCommentDashDash : At::kComment;
      return false;
    case At::kPi:
      if (c == '?') at_ = At::kPiQuestion;
      return false;
    case At::kPiQuestion:
      at_ = c == '>' ? At::kSubset : c == '?' ? At::kPiQuestion : At::kPi;
      return false;
    case At::kAfterSubset:
      return c == '>';
  }
  return false;
}

namespace {

// A recursive-descent reader over the whole declaration.
class Reader {
 public:
  Reader(std::string_view text, EntityTable& entities) : s_(text), entities_(entities) {}

  bool read() {
    if (!literal("<!DOCTYPE") || !blanks() || !name(nullptr)) return false;
    const bool spaced = optional_blanks();
    if (spaced && (at("SYSTEM") || at("PUBLIC"))) {
      if (!external_id()) return false;
      optional_blanks();
    }
    if (at("[")) {
      ++i_;
      if (!subset()) return false;
      optional_blanks();
    }
    return literal(">") && (i_ == s_.size() || fail("syntax error"));
  }

  std::string error;
  std::size_t error_at = 0;

 private:
  bool fail(const char* why) {
    if (error.empty()) {
      error = why;
      error_at = i_;
    }
    return false;
  }
  bool at(std::string_view word) const { return s_.substr(i_, word.size()) == word; }
  bool literal(std::string_view word) {
    if (!at(word)) return fail("syntax error");
    i_ += word.size();
    return true;
  }
  bool optional_blanks() {
    const std::size_t from = i_;
    while (i_ < s_.size() && xml_chars::is_blank(static_cast<unsigned char>(s_[i_]))) ++i_;
    return i_ > from;
  }
  bool blanks() { return optional_blanks() || fail("syntax error"); }

  // The character at i_ (the text is well-formed UTF-8) and its length.
  char32_t peek(std::size_t& length) const {
    length = xml_chars::sequence_length(static_cast<unsigned char>(s_[i_]));
    return xml_chars::decode(s_.data() + i_, length);
  }

  bool name(std::string* out) {
    std::size_t length = 0;
    if (i_ >= s_.size() || !xml_chars::is_name_start(peek(length))) {
      return fail("not well-formed (invalid token)");
    }
    const std::size_t from = i_;
    while (i_ < s_.size() && xml_chars::is_name_char(peek(length))) i_ += length;
    if (out != nullptr) out->assign(s_.substr(from, i_ - from));
    return true;
  }

  bool quoted(std::string_view& value) {
    if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return fail("syntax error");
    const char quote = s_[i_++];
    const std::size_t end = s_.find(quote, i_);
    if (end == std::string_view::npos) return fail("syntax error");
    value = s_.substr(i_, end - i_);
    i_ = end + 1;
    return true;
  }

  bool external_id() {
    std::string_view literal_value;
    if (at("PUBLIC")) {
      i_ += 6;
      if (!blanks() || !quoted(literal_value)) return false;
    } else {
      i_ += 6;
    }
    return blanks() && quoted(literal_value);
  }

  bool subset() {
    for (;;) {
      optional_blanks();
      if (i_ >= s_.size()) return fail("syntax error");
      if (at("]")) {
        ++i_;
        return true;
      }
      bool ok;
      if (at("<!--")) {
        ok = comment();
      } else if (at("<?")) {
        ok = skip_past("?>");
      } else if (at("%")) {
        ++i_;
        ok = name(nullptr) && literal(";");
        parameter_reference_seen_ = true;
      } else if (at("<!ENTITY")) {
        ok = entity();
      } else if (at("<!ELEMENT") || at("<!ATTLIST") || at("<!NOTATION")) {
        ok = skip_declaration();
      } else {
        ok = fail("syntax error");
      }
      if (!ok) return false;
    }
  }

  bool comment() {
    i_ += 4;
    const std::size_t end = s_.find("--", i_);
    if (end == std::string_view::npos) return fail("syntax error");
    i_ = end + 2;
    return literal(">") || fail("not well-formed (invalid token)");
  }

  bool skip_past(std::string_view end_text) {
    const std::size_t end = s_.find(end_text, i_);
    if (end == std::string_view::npos) return fail("syntax error");
    i_ = end + end_text.size();
    return true;
  }

  // <!ELEMENT, <!ATTLIST, <!NOTATION: nothing in them matters to a reader of content.
  bool skip_declaration() {
    while (i_ < s_.size() && s_[i_] != '>') {
      if (s_[i_] == '"' || s_[i_] == '\'') {
        std::string_view value;
        if (!quoted(value)) return false;
      } else {
        ++i_;
      }
    }
    return literal(">");
  }

  bool entity() {
    i_ += 8;
    if (!blanks()) return false;
    bool parameter = false;
    if (at("%")) {
      ++i_;
      parameter = true;
      if (!blanks()) return false;
    }
    std::string entity_name;
    if (!name(&entity_name) || !blanks()) return false;
    Entity entity;
    if (at("SYSTEM") || at("PUBLIC")) {
      if (!external_id()) return false;
      entity.kind = Entity::Kind::kExternal;
      const bool spaced = optional_blanks();
      if (spaced && at("NDATA")) {
        i_ += 5;
        if (parameter) return fail("syntax error");
        if (!blanks() || !name(nullptr)) return false;
        entity.kind = Entity::Kind::kUnparsed;
      }
    } else if (!entity_value(entity.text)) {
      return false;
    }
    optional_blanks();
    if (!literal(">")) return false;
    // The first declaration of a name binds it; after a parameter entity that was not read,
    // declarations are not processed (it might have declared the name first).
    if (!parameter && !parameter_reference_seen_) entities_.emplace(entity_name, std::move(entity));
    return true;
  }

  // A literal entity value: character references are read now, references to general
  // entities are kept for when the entity is used.
  bool entity_value(std::string& text) {
    if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return fail("syntax error");
    const char quote = s_[i_++];
    while (i_ < s_.size() && s_[i_] != quote) {
      const char c = s_[i_];
      if (c == '%') return fail("illegal parameter entity reference");
      if (c != '&') {
        text += c;
        ++i_;
        continue;
      }
      if (at("&#")) {
        const std::size_t from = i_;
        char32_t value = 0;
        if (!character_reference(value)) return false;
        if (!xml_chars::is_char(value)) {
          i_ = from;
          return fail("reference to invalid character number");
        }
        xml_chars::append_utf8(text, value);
        continue;
      }
      const std::size_t from = i_++;
      if (!name(nullptr) || !literal(";")) return false;
      text.append(s_.substr(from, i_ - from));
    }
    if (i_ >= s_.size()) return fail("syntax error");
    ++i_;
    return true;
  }

  bool character_reference(char32_t& value) {
    i_ += 2;
    const bool hex = at("x");
    if (hex) ++i_;
    const std::size_t from = i_;
    for (; i_ < s_.size() && s_[i_] != ';'; ++i_) {
      const char c = s_[i_];
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (hex && c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (hex && c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return fail("not well-formed (invalid token)");
      }
      value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      if (value > 0x10FFFF) value = 0x110000;  // stays invalid, never overflows
    }
    if (i_ == from || i_ >= s_.size()) return fail("not well-formed (invalid token)");
    ++i_;
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  EntityTable& entities_;
  bool parameter_reference_seen_ = false;
};

}  // namespace

bool read_doctype(std::string_view text, EntityTable& entities, std::string& error,
                  std::size_t& error_at) {
  Reader reader(text, entities);
  if (reader.read()) return true;
  error = reader.error;
  error_at = reader.error_at;
  return false;
}

}  // namespace XMLEV
