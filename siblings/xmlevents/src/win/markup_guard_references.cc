// The guard's references: characters, the predefined entities and those the document type
// declaration declares, which it expands, and the end of an entity's text.
#include <algorithm>

#include "../xml_chars.h"
#include "markup_guard.h"

namespace XMLEV {
namespace {

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

int hex_value(char32_t c) {
  if (is_digit(c)) return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

bool is_predefined(const std::string& name) {
  return name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot";
}

}  // namespace

MarkupGuard::Step MarkupGuard::step_reference(char32_t c, std::size_t length, std::string& out) {
  switch (state_) {
    case State::kReference:
      if (c == '#') {
        reference_.assign(1, '#');  // not = "#": GCC 12 warns wrongly (-Wrestrict) on that
        reference_value_ = 0;
        state_ = State::kCharRefStart;
        return Step::kNext;
      }
      if (!xml_chars::is_name_start(c)) return fail("not well-formed (invalid token)");
      name_.clear();
      state_ = State::kEntityName;
      return Step::kAgain;
    case State::kCharRefStart:
      if (c == 'x') {
        reference_ += 'x';
        state_ = State::kCharRefHexStart;
        return Step::kNext;
      }
      if (!is_digit(c)) return fail("not well-formed (invalid token)");
      state_ = State::kCharRefDecimal;
      return Step::kAgain;
    case State::kCharRefHexStart:
      if (hex_value(c) < 0) return fail("not well-formed (invalid token)");
      state_ = State::kCharRefHex;
      return Step::kAgain;
    case State::kCharRefDecimal:
    case State::kCharRefHex: {
      if (c == ';') return finish_character_reference(out);
      const bool hex = state_ == State::kCharRefHex;
      const int digit = hex ? hex_value(c) : is_digit(c) ? static_cast<int>(c - '0') : -1;
      if (digit < 0) return fail("not well-formed (invalid token)");
      reference_ += static_cast<char>(c);
      // Past U+10FFFF the value is invalid whatever follows: keep it there, never overflow.
      reference_value_ = std::min<char32_t>(reference_value_ * (hex ? 16 : 10) + digit, 0x110000);
      return Step::kNext;
    }
    default:  // kEntityName
      if (xml_chars::is_name_char(c)) {
        const Source& s = sources_.back();
        name_.append(s.text.substr(s.at, length));
        return Step::kNext;
      }
      if (c != ';') return fail("not well-formed (invalid token)");
      return resolve_entity(out);
  }
}

MarkupGuard::Step MarkupGuard::finish_character_reference(std::string& out) {
  if (!xml_chars::is_char(reference_value_)) {
    return fail("reference to invalid character number", reference_at_);
  }
  // Beyond U+FFFF a character is never markup: it goes on as itself, since Wine's XmlLite
  // cuts such references to 16 bits.
  if (reference_value_ > 0xFFFF) {
    std::string character;
    xml_chars::append_utf8(character, reference_value_);
    release(character, sources_.back().at + 1, out);
  } else {
    release("&" + reference_ + ";", sources_.back().at + 1, out);
  }
  state_ = reference_context_ == Context::kContent ? State::kText : State::kValue;
  return Step::kNext;
}

MarkupGuard::Step MarkupGuard::resolve_entity(std::string& out) {
  const bool in_content = reference_context_ == Context::kContent;
  const State back_to = in_content ? State::kText : State::kValue;
  if (is_predefined(name_)) {
    release("&" + name_ + ";", sources_.back().at + 1, out);
    state_ = back_to;
    return Step::kNext;
  }
  // In a value, expat finds these faults only once the whole tag is read (and places an
  // undefined name at the start of the tag).
  const auto refuse = [&](const char* message, TextPosition at) {
    return in_content ? fail(message, at) : defer_attribute_fault(message, at, out);
  };
  const auto found = entities_.find(name_);
  if (found == entities_.end()) {
    return refuse("undefined entity", in_content ? reference_at_ : token_at_);
  }
  const Entity& entity = found->second;
  if (entity.kind == Entity::Kind::kUnparsed) {
    return refuse("reference to binary entity", reference_at_);
  }
  if (entity.kind == Entity::Kind::kExternal) {
    return refuse(in_content ? "error in processing external entity reference"
                             : "reference to external entity in attribute",
                  reference_at_);
  }
  for (const Source& open : sources_) {
    if (open.entity == &found->first) {
      return refuse("recursive entity reference", in_content ? reference_at_ : token_at_);
    }
  }
  entity_bytes_ += entity.text.size();
  const std::uint64_t total = direct_bytes_ + entity_bytes_;
  if (total >= kAmplificationStart &&
      static_cast<double>(total) > kMaxAmplification * static_cast<double>(direct_bytes_)) {
    return fail("limit on input amplification factor (from DTD and entities) breached",
                reference_at_);
  }
  // The reference itself goes no further: its text, read as part of the document, does.
  Source& from = sources_.back();
  release("", from.at + 1, out);
  from.at += 1;
  if (sources_.size() == 1) entity_at_ = reference_at_;
  Source text;
  text.text = entity.text;
  text.emits = from.emits && in_content;
  text.context = reference_context_;
  text.depth = open_ends_.size();
  text.entity = &found->first;
  sources_.push_back(text);
  state_ = back_to;
  return Step::kSwitched;
}

MarkupGuard::Step MarkupGuard::defer_attribute_fault(const char* message, TextPosition at,
                                                     std::string& out) {
  if (!attribute_fault_) {
    attribute_fault_ = ReadFailure{message, at};
    attribute_fault_index_ = attribute_ends_.size() - 1;
  }
  // The rest of the value is not read: back to the text the tag is in, past the reference.
  const bool nested = sources_.size() > quote_source_;
  sources_.resize(quote_source_);
  state_ = State::kValue;
  if (nested) return Step::kSwitched;
  release("", sources_.back().at + 1, out);
  return Step::kNext;
}

bool MarkupGuard::leave_entity(std::string& out) {
  Source& s = sources_.back();
  if (s.context == Context::kContent) {
    if (state_ == State::kTextBracket || state_ == State::kTextBracketBracket)
      state_ = State::kText;
    // expat's words for an entity's text that ends inside a section, inside markup, or with
    // an element it opened still open
    if (state_ == State::kCdata || state_ == State::kCdataBracket ||
        state_ == State::kCdataBracketBracket) {
      fail("unclosed CDATA section", here());
      return false;
    }
    if (state_ != State::kText) {
      fail("unclosed token", here());
      return false;
    }
    if (open_ends_.size() != s.depth) {
      fail("asynchronous entity", here());
      return false;
    }
  } else if (state_ != State::kValue) {
    fail("asynchronous entity", here());
    return false;
  }
  flush(s, out);
  sources_.pop_back();
  return true;
}

}  // namespace XMLEV
