/*
 * Checks a whole `<!DOCTYPE ...>` text against the grammar and collects the general entities it
 * declares in the caller's table. read_doctype() runs a Reader whose methods share one cursor, i_,
 * and return false when something does not fit, so a chain of && stops at the first fault. fail()
 * notes the reason and the offset, which read_doctype() copies out. subset() chooses a method by
 * the opening characters of each declaration; entity() stores what it reads, the others only
 * check. Attribute defaults are checked against the entities stored so far, so declarations must
 * be handled in text order.
 */
#include "doctype.h"

#include "../xml_chars.h"

namespace XMLEV {

namespace {

// A recursive-descent reader over the whole declaration.
class Reader {
 public:
  // Keeps a view of the text and a reference to the table, so both must outlive the reader.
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
    // The text must end with the closing '>': a single byte after it is a syntax error.
    return literal(">") && (i_ == s_.size() || fail("syntax error"));
  }

  std::string error;
  std::size_t error_at = 0;

 private:
  // Keeps only the first reason, with the offset i_ has at that moment; a caller that wants the
  // error placed elsewhere moves i_ before the call. The result is always false, so it can end a
  // condition or be returned directly.
  bool fail(const char* why) {
    if (error.empty()) {
      error = why;
      error_at = i_;
    }
    return false;
  }
  // Needs i_ <= s_.size(), since substr() throws beyond that. At the very end the view is empty,
  // so no word matches and callers need no length check of their own.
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

  // Reads a name and leaves i_ on the first character that cannot belong to it; what may follow is
  // for the caller to check. A null `out` means that only the syntax matters.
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

  // Sets `value` to a view into s_ without the quotes and moves past the closing one. The other
  // kind of quote may stand inside: "it's" ends at the second double quote.
  bool quoted(std::string_view& value) {
    if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return fail("syntax error");
    const char quote = s_[i_++];
    const std::size_t end = s_.find(quote, i_);
    if (end == std::string_view::npos) return fail("syntax error");
    value = s_.substr(i_, end - i_);
    i_ = end + 1;
    return true;
  }

  // PUBLIC takes two literals and SYSTEM one. Both keywords are six letters long, and the last
  // literal is read by the shared return. The values are dropped, as nothing here opens what they
  // name.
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

  // Starts after the '[' and consumes the matching ']'. Each turn reads one item, with blanks
  // optional between items.
  bool subset() {
    for (;;) {
      optional_blanks();
      if (i_ >= s_.size()) return fail("syntax error");
      if (at("]")) {
        ++i_;
        return true;
      }
      bool ok;
      // Must be tested before the plain "<!" below, which would take a comment for a declaration
      // without a keyword and refuse it.
      if (at("<!--")) {
        ok = comment();
      } else if (at("<?")) {
        ok = processing_instruction();
      } else if (at("%")) {
        ++i_;
        ok = name(nullptr) && literal(";");
        // From here on declarations are still checked for syntax, but entity() stores nothing more
        // and default_value() stops looking entities up.
        parameter_reference_seen_ = true;
      } else if (at("<!")) {
        ok = markup_declaration();
      } else {
        ok = fail("syntax error");
      }
      if (!ok) return false;
    }
  }

  // "<!" and a keyword, read as expat reads it: letters up to a blank (or a '%' that a name
  // follows); a keyword it does not know is a syntax error at the "<!".
  bool markup_declaration() {
    const std::size_t start = i_;
    std::size_t end = i_ + 2;
    // Setting bit 0x20 folds ASCII capitals to small letters, so either case is gathered. The
    // comparisons below are exact, so `<!entity` is read as a keyword and then refused.
    while (end < s_.size() &&
           (((s_[end] | 0x20) >= 'a' && (s_[end] | 0x20) <= 'z') || s_[end] == '_')) {
      ++end;
    }
    // `<!ENTITY%x` passes here and fails later, when entity() asks for a blank; in `<!ENTITY% x` a
    // blank follows the '%', so it is an invalid token at the '%'.
    const bool percent_name = end + 1 < s_.size() && s_[end] == '%' &&
                              !xml_chars::is_blank(static_cast<unsigned char>(s_[end + 1])) &&
                              s_[end + 1] != '%';
    if (end == i_ + 2 || end >= s_.size() ||
        (!xml_chars::is_blank(static_cast<unsigned char>(s_[end])) && !percent_name)) {
      i_ = end;
      return fail(end >= s_.size() ? "syntax error" : "not well-formed (invalid token)");
    }
    const std::string_view keyword = s_.substr(start + 2, end - start - 2);
    if (keyword == "ENTITY") return entity();
    if (keyword == "ELEMENT") return element();
    if (keyword == "ATTLIST") return attribute_list();
    if (keyword == "NOTATION") return notation();
    // i_ has not moved since the start, so the error is placed at the "<!".
    return fail("syntax error");
  }

  bool comment() {
    // Steps over the opening first, so that its own dashes cannot serve as the end: `<!-->` is not
    // a complete comment. The first "--" found must be the closing one.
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

  bool processing_instruction() {
    i_ += 2;
    std::string target;
    if (!name(&target)) return false;
    if (target == "xml") return fail("XML or text declaration not at start of entity");
    // Any other mix of cases, such as "XML" or "Xml", is refused with a different message from the
    // exact "xml" above.
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
      return fail("not well-formed (invalid token)");
    }
    // `<?a?>` needs no blank, but data after the target must be set off by one.
    if (!at("?>") && !blanks()) return false;
    return skip_past("?>");
  }

  // What may follow a name or keyword inside a declaration; anything else joins it into a
  // token that does not exist.
  bool ends_token() {
    if (i_ >= s_.size()) return fail("syntax error");
    const char c = s_[i_];
    if (xml_chars::is_blank(static_cast<unsigned char>(c)) ||
        std::string_view(">()|,?*+%[]").find(c) != std::string_view::npos) {
      return true;
    }
    return fail("not well-formed (invalid token)");
  }
  bool keyword(std::string_view word) {
    if (!at(word)) return fail("syntax error");
    i_ += word.size();
    return ends_token();
  }
  // With `nmtoken` set, any name character may come first, so `1a` is accepted; otherwise the loop
  // breaks on the '1' with nothing read, which is a syntax error.
  bool name_token(bool nmtoken) {
    std::size_t length = 0;
    const std::size_t from = i_;
    while (i_ < s_.size() && xml_chars::is_name_char(peek(length))) {
      if (i_ == from && !nmtoken && !xml_chars::is_name_start(peek(length))) break;
      i_ += length;
    }
    if (i_ == from) return fail("syntax error");
    return ends_token();
  }
  bool close(char c) {
    optional_blanks();
    if (!at(std::string_view(&c, 1))) return fail("syntax error");
    ++i_;
    return true;
  }
  void occurrence() {
    if (i_ < s_.size() && (s_[i_] == '?' || s_[i_] == '*' || s_[i_] == '+')) ++i_;
  }

  // <!ELEMENT name (EMPTY | ANY | (#PCDATA | a | b)* | a content model)>: checked, unused.
  bool element() {
    i_ += 9;
    if (!blanks() || !name_token(false) || !blanks()) return false;
    if (at("EMPTY") || at("ANY")) {
      if (!keyword(at("EMPTY") ? "EMPTY" : "ANY")) return false;
    } else if (!at("(")) {
      return fail("syntax error");
    } else {
      ++i_;
      optional_blanks();
      if (at("#PCDATA")) {
        if (!keyword("#PCDATA")) return false;
        // Once an element name follows, the '*' is required: `(#PCDATA)` is complete,
        // `(#PCDATA|a)` is not, and `(#PCDATA|a)*` is.
        bool names = false;
        for (optional_blanks(); at("|"); optional_blanks()) {
          ++i_;
          optional_blanks();
          if (!name_token(false)) return false;
          names = true;
        }
        if (!close(')')) return false;
        if (at("*")) {
          ++i_;
        } else if (names) {
          return fail("syntax error");
        }
      } else if (!content_particles() || !close(')')) {
        return false;
      } else {
        occurrence();
      }
    }
    optional_blanks();
    return literal(">");
  }
  // The inside of a choice or sequence, after its '(': particles joined by one separator.
  bool content_particles() {
    // Zero until the first separator is met. It is local to the call, so each nested group chooses
    // its own: `(a,(b|c))` passes, while `(a,b|c)` fails at the '|'.
    char separator = 0;
    for (;;) {
      optional_blanks();
      if (at("(")) {
        ++i_;
        if (!content_particles() || !close(')')) return false;
      } else if (!name_token(false)) {
        return false;
      }
      occurrence();
      optional_blanks();
      // Stops without consuming the ')', which the caller takes with close().
      if (i_ >= s_.size() || (s_[i_] != '|' && s_[i_] != ',')) return true;
      if (separator != 0 && s_[i_] != separator) return fail("syntax error");
      separator = s_[i_++];
    }
  }

  // <!ATTLIST element (name type default)*>: checked, unused (nobody reads attributes).
  bool attribute_list() {
    i_ += 9;
    if (!blanks() || !name_token(false)) return false;
    for (;;) {
      // The blank is optional before the closing '>' but required before another attribute, so the
      // '>' is tested first. A list without attributes, `<!ATTLIST a>`, is accepted.
      const bool spaced = optional_blanks();
      if (at(">")) {
        ++i_;
        return true;
      }
      if (!spaced) return fail("not well-formed (invalid token)");
      if (!name_token(false) || !blanks() || !attribute_type() || !blanks() || !default_value()) {
        return false;
      }
    }
  }
  bool attribute_type() {
    for (const char* type :
         {"CDATA", "IDREFS", "IDREF", "ID", "ENTITIES", "ENTITY", "NMTOKENS", "NMTOKEN"}) {
      // The character after the word must not continue a name. This keeps "ID" from matching the
      // start of "IDREF", whatever the order of the list.
      if (at(type) && i_ + std::string_view(type).size() < s_.size() &&
          !xml_chars::is_name_char(
              static_cast<unsigned char>(s_[i_ + std::string_view(type).size()]))) {
        return keyword(type);
      }
    }
    const bool notation = at("NOTATION");
    if (notation && (!keyword("NOTATION") || !blanks())) return false;
    if (!at("(")) return fail("syntax error");
    ++i_;
    for (;;) {
      optional_blanks();
      // The values after NOTATION must be names; those of a plain enumeration may be any name
      // tokens, so `(1|2)` passes only without the keyword.
      if (!name_token(!notation)) return false;
      optional_blanks();
      if (!at("|")) return close(')');
      ++i_;
    }
  }
  bool default_value() {
    if (at("#REQUIRED")) return keyword("#REQUIRED");
    if (at("#IMPLIED")) return keyword("#IMPLIED");
    // #FIXED is only a prefix: once it and a blank are read, the quoted value below is still
    // required.
    if (at("#FIXED") && (!keyword("#FIXED") || !blanks())) return false;
    if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return fail("syntax error");
    // The offset of the opening quote, where an undefined entity in the value is reported.
    const std::size_t value_at = i_;
    const char quote = s_[i_++];
    while (i_ < s_.size() && s_[i_] != quote) {
      if (s_[i_] == '<') return fail("not well-formed (invalid token)");
      if (s_[i_] != '&') {
        ++i_;
        continue;
      }
      if (at("&#")) {
        char32_t value = 0;
        const std::size_t from = i_;
        if (!character_reference(value)) return false;
        if (!xml_chars::is_char(value)) {
          // character_reference() has moved past the ';', so i_ goes back to put the error at the
          // '&'.
          i_ = from;
          return fail("reference to invalid character number");
        }
        continue;
      }
      const std::size_t reference = i_++;
      std::string entity_name;
      if (!name(&entity_name) || !literal(";")) return false;
      // A default is read as expat reads it: through the entities declared so far.
      if (!parameter_reference_seen_) {
        const char* fault = value_entity_fault(entity_name, 0);
        if (fault != nullptr) {
          // expat places an external or unparsed entity at the reference, others at the value
          const bool at_reference =
              std::string_view(fault).find("entity") != std::string_view::npos &&
              std::string_view(fault) != "undefined entity";
          i_ = at_reference ? reference : value_at;
          return fail(fault);
        }
      }
    }
    if (i_ >= s_.size()) return fail("syntax error");
    ++i_;
    return true;
  }

  // What is wrong with a reference to `entity` in an attribute value, if anything.
  const char* value_entity_fault(const std::string& entity, int depth) const {
    // These five need no declaration, and they are answered before the table is consulted.
    if (entity == "lt" || entity == "gt" || entity == "amp" || entity == "apos" ||
        entity == "quot") {
      return nullptr;
    }
    const auto found = entities_.find(entity);
    if (found == entities_.end()) return "undefined entity";
    if (found->second.kind == Entity::Kind::kUnparsed) return "reference to binary entity";
    if (found->second.kind == Entity::Kind::kExternal) {
      return "reference to external entity in attribute";
    }
    // Ends a cycle: with a referring to b and b to a, each step adds one to the depth until it
    // passes 64.
    if (depth > 64) return "recursive entity reference";
    const std::string& text = found->second.text;
    // An attribute value may not gain a '<' through an entity either. The stored text has its
    // character references resolved, so an entity declared as "&#60;" is refused here too.
    if (text.find('<') != std::string::npos) return "not well-formed (invalid token)";
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
      const std::size_t end = text.find(';', at);
      const char* fault = value_entity_fault(text.substr(at + 1, end - at - 1), depth + 1);
      if (fault != nullptr) return fault;
    }
    return nullptr;
  }

  // <!NOTATION name SYSTEM 'uri'> or PUBLIC 'id' ['uri']: checked, unused.
  bool notation() {
    i_ += 10;
    if (!blanks() || !name_token(false) || !blanks()) return false;
    std::string_view value;
    if (at("SYSTEM")) {
      i_ += 6;
      if (!blanks() || !quoted(value)) return false;
    } else if (at("PUBLIC")) {
      i_ += 6;
      if (!blanks() || !quoted(value)) return false;
      // The second literal after PUBLIC is optional but needs a blank before it. Without the
      // blank, its quote is left for the final literal(">") to refuse.
      const bool spaced = optional_blanks();
      if (spaced && i_ < s_.size() && (s_[i_] == '"' || s_[i_] == '\'') && !quoted(value)) {
        return false;
      }
    } else {
      return fail("syntax error");
    }
    optional_blanks();
    return literal(">");
  }

  bool entity() {
    i_ += 8;
    if (!blanks()) return false;
    bool parameter = false;
    // A '%' standing alone marks a parameter entity. Its declaration is checked like any other but
    // never stored.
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
        // Only a general entity can be unparsed, so NDATA after a parameter entity is an error.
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
      // Any '%' in the value is refused, even one that begins no reference. A literal percent sign
      // has to be written as a character reference, which is resolved below without passing this
      // test.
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
        // The character is appended as plain text and not scanned again, while a named reference
        // is copied whole: `&#65;&b;` is stored as `A&b;`.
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

  // Expects i_ at the "&#" and `value` at zero, and leaves i_ after the ';'. It checks only the
  // digits; whether the number is a permitted character is for the caller to ask. Only a small 'x'
  // selects hexadecimal, so `&#X41;` fails at the 'X'.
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
      // Another hexadecimal digit makes at most 0x110000 * 16 + 15 = 0x110000F, which fits in 32
      // bits and is brought back to 0x110000, however many digits follow.
      if (value > 0x10FFFF) value = 0x110000;  // stays invalid, never overflows
    }
    // Refuses a reference without digits, `&#;` or `&#x;`, and one that the text ends before its
    // ';'.
    if (i_ == from || i_ >= s_.size()) return fail("not well-formed (invalid token)");
    ++i_;
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  // The caller's table, written as the reading goes on: entities stored before a failure stay in
  // it.
  EntityTable& entities_;
  bool parameter_reference_seen_ = false;
};

}  // namespace

// `error` and `error_at` are written only on failure. The offset counts bytes from the start of
// `text`, not characters.
bool read_doctype(std::string_view text, EntityTable& entities, std::string& error,
                  std::size_t& error_at) {
  Reader reader(text, entities);
  if (reader.read()) return true;
  error = reader.error.empty() ? "syntax error" : reader.error;
  error_at = reader.error_at;
  return false;
}

}  // namespace XMLEV
