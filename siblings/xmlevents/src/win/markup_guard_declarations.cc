// The guard's openings of markup ("<", "<!", "<!DOCTYPE") and the junk it finds outside the
// root, read as expat reads them.
#include "../xml_chars.h"
#include "markup_guard.h"

namespace XMLEV {
namespace {

// What expat reads as the keyword of a declaration ("<!DOCTYPE").
bool is_keyword_char(char32_t c) {
  // Digits, '-', ':' and everything above ASCII are left out, so the keyword can be gathered with
  // a plain cast to char and nothing is lost.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

// Junk outside the root, read token by token as expat's prolog reader does: a whole token
// is refused as such, a character that no token may hold is invalid.
MarkupGuard::Step MarkupGuard::step_junk(char32_t c) {
  const bool blank = xml_chars::is_blank(c);
  // The range test must come before the cast: U+013E cut to eight bits is 0x3E, which would pass
  // for '>'.
  const auto one_of = [c](std::string_view set) {
    return c < 0x80 && set.find(static_cast<char>(c)) != std::string_view::npos;
  };
  // A case that sees a proper end to its token fails with refused_token() at the token's start;
  // one that sees any other character breaks out to the invalid-token failure below the switch.
  switch (junk_) {
    case Junk::kName:
    case Junk::kNmtoken:
      if (xml_chars::is_name_char(c)) return Step::kNext;
      // A name may also be ended by '+', '*' or '?', a name token may not: "ab*" is refused as a
      // whole, "1b*" is invalid at the '*'.
      if (blank || one_of(">),|[%") || (junk_ == Junk::kName && one_of("+*?"))) {
        return fail(refused_token(), token_at_);
      }
      break;
    case Junk::kPound:
    case Junk::kPercent:
      if (xml_chars::is_name_start(c)) {
        junk_ = junk_ == Junk::kPound ? Junk::kPoundName : Junk::kPercentName;
        return Step::kNext;
      }
      // A '%' before a blank is a whole token by itself; a '#' must have a name after it.
      if (junk_ == Junk::kPercent && blank) return fail(refused_token(), token_at_);
      break;
    case Junk::kPoundName:
      if (xml_chars::is_name_char(c)) return Step::kNext;
      if (blank || one_of(")>%|")) return fail(refused_token(), token_at_);
      break;
    case Junk::kPercentName:
      if (xml_chars::is_name_char(c)) return Step::kNext;
      if (c == ';') return fail(refused_token(), token_at_);
      break;
    case Junk::kCloseParen:
      if (blank || one_of("*?+>,|)")) return fail(refused_token(), token_at_);
      break;
    case Junk::kLiteral:
      // Only the quote that opened the literal closes it, so the other kind is plain content. The
      // closing quote does not settle the matter yet: the character after it decides between
      // refused and invalid.
      if (c == static_cast<char32_t>(quote_)) junk_ = Junk::kAfterLiteral;
      return Step::kNext;
    case Junk::kAfterLiteral:
      if (blank || one_of(">%[")) return fail(refused_token(), token_at_);
      break;
  }
  return fail("not well-formed (invalid token)");
}

// Settles what a held-back '<' opens, one character at a time. Each release passes on the held
// characters: with `at` the current character is not among them, with `at + 1` it is, as the '-'
// in "<!-". Mixing the two up would lose or double a character.
MarkupGuard::Step MarkupGuard::step_markup_open(char32_t c, std::string& out) {
  const State region = outside();
  const std::size_t at = sources_.back().at;
  switch (state_) {
    case State::kLt:
      if (c == '!') {
        state_ = State::kBang;
        return Step::kNext;
      }
      // After the root, even a non-ASCII character that cannot start a name counts as a refused
      // token, so this test has to precede the general name-start check.
      if (region == State::kEpilog && (xml_chars::is_name_start(c) || c >= 0x80)) {
        return fail(refused_token(), token_at_);
      }
      if (c == '/' && region == State::kText) {
        release("<", at, out);
        state_ = State::kEndNameStart;
        return Step::kNext;
      }
      if (c == '?') {
        release("<", at, out);
        state_ = State::kPiTargetStart;
        return Step::kNext;
      }
      // The character is the first of the name, so kAgain has it read once more in kStartName,
      // after everything gathered for the previous tag is cleared.
      if (!xml_chars::is_name_start(c)) return fail("not well-formed (invalid token)");
      release("<", at, out);
      name_.clear();
      name_at_ = here();
      attribute_names_.clear();
      attribute_ends_.clear();
      attribute_at_.clear();
      attribute_fault_.reset();
      state_ = State::kStartName;
      return Step::kAgain;
    case State::kBang:
      if (c == '-') {
        release("<!-", at + 1, out);
        state_ = State::kBangDash;
        return Step::kNext;
      }
      if (c == '[') {
        if (region != State::kText) return fail(refused_token(), token_at_);
        release("<![", at + 1, out);
        matched_ = 0;
        state_ = State::kCdataOpen;
        return Step::kNext;
      }
      // Inside the root no declaration may stand, so "<!D" is invalid there at once; outside it
      // the keyword is first read to its end.
      if (region == State::kText || !is_keyword_char(c))
        return fail("not well-formed (invalid token)");
      name_.clear();
      state_ = State::kDeclarationKeyword;
      return Step::kAgain;
    case State::kBangDash:
      if (c != '-') return fail("not well-formed (invalid token)");
      state_ = State::kComment;
      return Step::kNext;
    case State::kCdataOpen:
      // matched_ runs from 0 to 5 over the six characters of "CDATA["; the sixth match leaves the
      // state before the index could pass the last one.
      if (c != static_cast<char32_t>("CDATA["[matched_]))
        return fail("not well-formed (invalid token)");
      if (++matched_ == 6) state_ = State::kCdata;
      return Step::kNext;
    default:  // kDeclarationKeyword, outside the root: only <!DOCTYPE, once, before it
      if (is_keyword_char(c)) {
        name_ += static_cast<char>(c);
        return Step::kNext;
      }
      if (c == '%') {  // ends the keyword unless a blank or another '%' follows
        name_at_ = here();
        state_ = State::kDeclarationPercent;
        return Step::kNext;
      }
      if (!xml_chars::is_blank(c)) return fail("not well-formed (invalid token)");
      // The comparison is case-sensitive: "<!doctype " and "<!ELEMENT " are refused, as is a
      // second "<!DOCTYPE " or one after the prolog.
      if (name_ != "DOCTYPE" || region != State::kProlog || doctype_seen_) {
        return fail(refused_token(), token_at_);
      }
      // The blank that ended the keyword is not in this text yet; kAgain lets step_doctype append
      // it.
      doctype_ = "<!DOCTYPE";
      state_ = State::kDoctype;
      return Step::kAgain;
  }
}

// Gathers the declaration until doctype_end_ reports its end, then has read_doctype read it in one
// go, with entities_ passed along for resolve_entity to look names up in later.
MarkupGuard::Step MarkupGuard::step_doctype(char32_t c, std::size_t length, std::string& out) {
  const Source& s = sources_.back();
  doctype_.append(s.text.substr(s.at, length));
  if (c >= 0x80 || !doctype_end_.take(static_cast<char>(c))) return Step::kNext;
  std::string error;
  std::size_t error_at = 0;
  if (!read_doctype(doctype_, entities_, error, error_at)) {
    // error_at is an offset into doctype_, so it is turned into a document position counted from
    // the declaration's start.
    fail("", position_in(doctype_, error_at, token_at_));
    failure_.message = error;
    return Step::kFailed;
  }
  // XmlLite never sees the declaration: blanks in its place keep its lines.
  std::string blanks;
  for (const char b : doctype_) {
    if (b == '\r' || b == '\n') {
      // Continuation bytes add nothing, so a character gives one blank whatever its length: the
      // two bytes C3 A9 become a single space, and columns after the declaration hold too.
      blanks += b;
    } else if ((static_cast<unsigned char>(b) & 0xC0) != 0x80) {
      blanks += ' ';
    }
  }
  release(blanks, s.at + 1, out);
  doctype_.clear();
  doctype_seen_ = true;
  state_ = State::kProlog;
  return Step::kNext;
}

}  // namespace XMLEV
