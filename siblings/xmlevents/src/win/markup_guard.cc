/*
 * Checks XML character by character with a state machine and copies to `out` the stretches that
 * may go on. feed() makes a piece the bottom entry of sources_, and run() reads the topmost entry:
 * it skips plain bytes, tries step_plain_tag() for common tags and otherwise goes through step(),
 * whose result says whether to advance. Copying is lazy, from copy_from, and pauses at a '<' or
 * '&' until its kind is known. Pieces must come in document order, because state and position
 * carry over, and finish() comes last to judge where the text ended. The first fault is kept and
 * stops everything after it.
 */
#include "markup_guard.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "../xml_chars.h"

namespace XMLEV {

namespace {

// Bytes that a state passes over without a look: printable ASCII (and tab) other than what
// ends or changes the state. Line ends and non-ASCII bytes always take the slow path.
enum : std::uint8_t {
  kTextPlain = 1,
  kValuePlain = 2,
  kCommentPlain = 4,
  kPiPlain = 8,
  kCdataPlain = 16,
  kNamePlain = 32,
};

// Entries left at zero (line ends, other control characters, bytes from 0x80 up) belong to no
// class, so they stop every run. skip_plain() depends on this, as it does not update the line or
// the column.
constexpr std::array<std::uint8_t, 256> make_byte_classes() {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 0x80; ++b) {
    const char c = static_cast<char>(b);
    if (b >= 0x20 || c == '\t') {
      std::uint8_t classes = 0;
      if (c != '<' && c != '&' && c != ']') classes |= kTextPlain;
      // Both quotes stop a run, though just one of them ends a given value: the table cannot know
      // which, so step_value() compares with quote_ and reads on past the other.
      if (c != '<' && c != '&' && c != '"' && c != '\'') classes |= kValuePlain;
      if (c != '-') classes |= kCommentPlain;
      if (c != '?') classes |= kPiPlain;
      if (c != ']') classes |= kCdataPlain;
      if (xml_chars::is_name_char(static_cast<char32_t>(b))) classes |= kNamePlain;
      table[b] = classes;
    }
  }
  return table;
}
constexpr std::array<std::uint8_t, 256> kByteClasses = make_byte_classes();

// Sets bit 0x20 on both sides, which folds case for ASCII letters only; '[' and '{' would also
// compare equal. Against "xml" that does no harm, since only X, M, L and their small forms map to
// those letters.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

}  // namespace

// The bytes that `state` passes over in a run (names are gathered as they go).
std::uint8_t MarkupGuard::plain_bytes(State state) {
  switch (state) {
    case State::kText:
      return kTextPlain;
    case State::kValue:
      return kValuePlain;
    case State::kComment:
      return kCommentPlain;
    case State::kPiBody:
      return kPiPlain;
    case State::kCdata:
      return kCdataPlain;
    case State::kStartName:
    case State::kAttributeName:
    case State::kEndName:
    case State::kPiTarget:
    case State::kEntityName:
      return kNamePlain;
    default:
      return 0;
  }
}

// The bottom source exists from the start and stands for the document, so front() is valid
// throughout and a size above 1 means that an entity's text is being read.
MarkupGuard::MarkupGuard(int first_line_extra)
    : sources_(1), first_line_extra_(first_line_extra), state_(State::kProlog) {}

bool MarkupGuard::feed(std::string_view piece, std::string& out) {
  if (failed_) return false;
  direct_bytes_ += piece.size();
  Source& bottom = sources_.front();
  bottom.text = piece;
  bottom.at = 0;
  // Markup held back at the end of the last piece stays held; otherwise copying starts at the
  // first byte of the new piece.
  if (bottom.copy_from != kHeld) bottom.copy_from = 0;
  token_out_ = kHeld;  // a token begun in an earlier piece is partly with XmlLite already
  const bool ok = run(out);
  // From here on the piece counts as passed, so `at` must go back to 0: here() adds the two, and
  // fail_here() then points just behind the text fed so far. The view is dropped because the
  // caller's bytes need not outlive the call.
  offset_ += piece.size();
  sources_.front().text = {};
  sources_.front().at = 0;
  if (sources_.front().copy_from != kHeld) sources_.front().copy_from = 0;
  return ok;
}

void MarkupGuard::blank(std::string_view text, std::string& out) {
  direct_bytes_ += text.size();
  Source& bottom = sources_.front();
  bottom.text = text;
  for (bottom.at = 0; bottom.at < text.size();) {
    const std::size_t length =
        xml_chars::sequence_length(static_cast<unsigned char>(text[bottom.at]));
    const char c = text[bottom.at];
    // One blank for each character, not each byte, and line ends as they are, so that lines and
    // columns in the output match the document's.
    out += c == '\r' || c == '\n' ? c : ' ';
    // Has to come before `at` moves on, since account() works out the position of a line end from
    // it.
    account(static_cast<unsigned char>(c), length);
    bottom.at += length;
  }
  offset_ += text.size();
  bottom.text = {};
  bottom.at = 0;
}

bool MarkupGuard::fail_here(const char* message) {
  if (!failed_) fail(message, here());
  return false;
}

bool MarkupGuard::finish(std::string& out) {
  if (failed_) return false;
  // Does nothing while markup is held back, so an unfinished '<' or '&' is not passed on.
  flush(sources_.front(), out);
  switch (state_) {
    case State::kEpilog:
      return true;
    case State::kProlog:
    case State::kText:
    case State::kTextBracket:
    case State::kTextBracketBracket:
      return fail_here("no element found");
    case State::kCdata:
    case State::kCdataBracket:
    case State::kCdataBracketBracket: {
      // expat places it before a "]" or "]]" that might have begun the end
      TextPosition at = here();
      at.column -= state_ == State::kCdata ? 0 : state_ == State::kCdataBracket ? 1 : 2;
      fail("unclosed CDATA section", at);
      return false;
    }
    case State::kJunk: {
      // These tokens are complete when the text stops, so they are refused as tokens; the other
      // kinds, such as an open literal or a lone '#', still wait for more and count as unclosed.
      const bool whole = junk_ == Junk::kName || junk_ == Junk::kNmtoken ||
                         junk_ == Junk::kPoundName || junk_ == Junk::kCloseParen ||
                         junk_ == Junk::kAfterLiteral;
      fail(whole ? refused_token() : "unclosed token", token_at_);
      return false;
    }
    case State::kDoctype: {
      // Cut off by the end: a fault before it is still the first one, as expat finds it.
      std::string error;
      std::size_t error_at = 0;
      EntityTable ignored;
      // A fault reported at the very end of doctype_ comes from the text stopping there, so only
      // one before the end is taken as a fault of its own.
      if (!read_doctype(doctype_, ignored, error, error_at) && error_at < doctype_.size()) {
        fail(error.c_str(), position_in(doctype_, error_at, token_at_));
        return false;
      }
      return fail_here("no element found");
    }
    case State::kReference:
    case State::kCharRefStart:
    case State::kCharRefDecimal:
    case State::kCharRefHexStart:
    case State::kCharRefHex:
    case State::kEntityName:
      // In an attribute value the unclosed token is the whole tag, hence its start; in content it
      // is the reference itself.
      fail("unclosed token", reference_context_ == Context::kContent ? reference_at_ : token_at_);
      return false;
    default:
      fail("unclosed token", token_at_);
      return false;
  }
}

// Between tokens the odd byte is the fault, even in the epilog, where finish() would succeed. The
// states left to the default all make finish() fail, so failure_ is set on either path.
bool MarkupGuard::finish_in_unit(std::string& out) {
  if (failed_) return false;
  switch (state_) {
    case State::kProlog:
    case State::kText:
    case State::kTextBracket:
    case State::kTextBracketBracket:
    case State::kEpilog:
      flush(sources_.front(), out);
      return fail_here("unclosed token");  // the lone byte is a token of its own
    default:
      finish(out);  // inside a token, which the byte leaves unclosed
      return false;
  }
}

bool MarkupGuard::run(std::string& out) {
  for (;;) {
    // Fetched anew in each round: a step may add or remove a source, which can leave this
    // reference dangling. For the same reason the code after a step uses sources_.back() instead
    // of `s`.
    Source& s = sources_.back();
    const std::uint8_t plain = plain_bytes(state_);
    if (plain == kNamePlain) {
      // The run is added to name_ in one go; step() then sees just the characters that end the
      // run, among them non-ASCII name characters, which it appends itself.
      const std::size_t from = s.at;
      skip_plain(s, kNamePlain);
      name_.append(s.text.substr(from, s.at - from));
    } else if (plain != 0) {
      skip_plain(s, plain);
    }
    if (s.at == s.text.size()) {
      if (sources_.size() == 1) {
        // The rest has to be copied now, since feed() drops the view of the piece on return.
        flush(s, out);
        return true;
      }
      // The text of an entity is used up; reading goes on in the source below it.
      if (!leave_entity(out)) return false;
      continue;
    }
    const char* p = s.text.data() + s.at;
    if (static_cast<unsigned char>(*p) < 0x80 && step_plain_tag(*p, out)) {
      ++sources_.back().at;
      continue;
    }
    const std::size_t length = xml_chars::sequence_length(static_cast<unsigned char>(*p));
    const char32_t c = xml_chars::decode(p, length);
    switch (step(c, length, out)) {
      case Step::kNext:
        // Other ASCII characters need no accounting, because the column is the byte distance from
        // the line start less the continuation bytes. In "é<" the é adds one such byte, so the '<'
        // at byte 2 gets column 2 - 0 - 1 + 1 = 2. It must run before `at` advances.
        if (length > 1 || c == '\n' || c == '\r') account(c, length);
        sources_.back().at += length;
        break;
      // The same character is read again, so a step that returns kAgain has to change the state as
      // well, or the loop would not end.
      case Step::kAgain:
      case Step::kSwitched:
        break;
      case Step::kFailed:
        // What came before the fault still goes on, so that XmlLite reports the elements
        // before it as expat does; the markup that holds the fault never does.
        if (!in_markup()) {
          flush(sources_.back(), out);
        } else if (token_out_ != kHeld) {
          // Takes back what this piece's output already holds of the faulty markup. If the markup
          // began in an earlier piece, token_out_ is kHeld and there is nothing here to cut.
          out.resize(token_out_);
        }
        return false;
    }
  }
}

// Handles only transitions that cannot fail; for anything doubtful it returns false with nothing
// changed, and step() reads the same character. The caller advances by one byte without account(),
// which is right because no line end is accepted here.
bool MarkupGuard::step_plain_tag(char c, std::string& out) {
  const auto name_start = [c] {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
  };
  switch (state_) {
    case State::kText:
      if (c != '<') return false;
      token_at_ = here();
      // Copies the text before the '<' and must precede the next line, so that token_out_ marks
      // the output's size without the tag.
      hold(out);
      token_out_ = out.size();
      state_ = State::kLt;
      return true;
    case State::kLt:
      if (c == '/' && root_seen_ && !open_ends_.empty()) {
        // Writes the '<' as a literal, since it may have stood in an earlier piece whose bytes are
        // gone. For "x<b>", hold() put out "x", this adds "<", and copying resumes at "b".
        release("<", sources_.back().at, out);
        state_ = State::kEndNameStart;
        return true;
      }
      // A second root element is left to the general step, as is a name that starts with a
      // non-ASCII character.
      if (!name_start() || (root_seen_ && open_ends_.empty())) return false;
      release("<", sources_.back().at, out);
      name_at_ = here();
      name_.assign(1, c);
      attribute_names_.clear();
      attribute_ends_.clear();
      attribute_at_.clear();
      attribute_fault_.reset();
      state_ = State::kStartName;
      return true;
    case State::kEndNameStart:
      if (!name_start()) return false;
      name_at_ = here();
      name_.assign(1, c);
      state_ = State::kEndName;
      return true;
    case State::kStartName:
      // Only a tag without attributes ends here, so the checks of end_start_tag() are not needed.
      if (c != '>') return false;
      open_names_ += name_;
      open_ends_.push_back(open_names_.size());
      root_seen_ = true;
      state_ = State::kText;
      return true;
    case State::kEndName:
      if (c != '>' || sources_.size() > 1 ||
          std::string_view(open_names_).substr(open_ends_.size() > 1 ? open_ends_.end()[-2] : 0) !=
              name_) {
        return false;  // the general step says what is wrong, or handles an entity's end
      }
      open_ends_.pop_back();
      open_names_.resize(open_ends_.empty() ? 0 : open_ends_.back());
      state_ = open_ends_.empty() ? State::kEpilog : State::kText;
      return true;
    default:
      return false;
  }
}

MarkupGuard::Step MarkupGuard::step(char32_t c, std::size_t length, std::string& out) {
  switch (state_) {
    case State::kProlog:
    case State::kText:
    case State::kEpilog:
      return step_outside(c, out);
    case State::kJunk:
      return step_junk(c);
    case State::kTextBracket:
      // A "]" is remembered only to catch "]]>" in content. Any other character is read again as
      // text, since it may be a '<' or '&'.
      state_ = c == ']' ? State::kTextBracketBracket : State::kText;
      return c == ']' ? Step::kNext : Step::kAgain;
    case State::kTextBracketBracket:
      if (c == '>') return fail("not well-formed (invalid token)");
      if (c == ']') return Step::kNext;
      state_ = State::kText;
      return Step::kAgain;
    case State::kLt:
    case State::kBang:
    case State::kBangDash:
    case State::kCdataOpen:
    case State::kDeclarationKeyword:
      return step_markup_open(c, out);
    case State::kDeclarationPercent:
      return fail(
          xml_chars::is_blank(c) || c == '%' ? "not well-formed (invalid token)" : refused_token(),
          xml_chars::is_blank(c) || c == '%' ? name_at_ : token_at_);
    case State::kDoctype:
      return step_doctype(c, length, out);
    case State::kComment:
      if (c == '-') state_ = State::kCommentDash;
      return Step::kNext;
    case State::kCommentDash:
      state_ = c == '-' ? State::kCommentDashDash : State::kComment;
      return Step::kNext;
    case State::kCommentDashDash:
      if (c != '>') return fail("not well-formed (invalid token)");
      state_ = outside();
      return Step::kNext;
    case State::kPiTargetStart:
      if (!xml_chars::is_name_start(c)) return fail("not well-formed (invalid token)");
      name_.clear();
      state_ = State::kPiTarget;
      return Step::kAgain;
    case State::kPiTarget:
      if (xml_chars::is_name_char(c)) {
        name_.append(sources_.back().text.substr(sources_.back().at, length));
        return Step::kNext;
      }
      if (c != '?' && !xml_chars::is_blank(c)) return fail("not well-formed (invalid token)");
      // Spellings such as "XML" are refused as names, while exactly "xml" is a declaration in the
      // wrong place, with its own message and position.
      if (name_ != "xml" && equals_ignoring_case(name_, "xml")) {
        return fail("not well-formed (invalid token)");  // a reserved target
      }
      if (c == '?') {
        state_ = State::kPiTargetQuestion;
        return Step::kNext;
      }
      if (name_ == "xml") return misplaced_declaration();
      state_ = State::kPiBody;
      return Step::kNext;
    case State::kPiTargetQuestion:
      if (c != '>') return fail("not well-formed (invalid token)");
      if (name_ == "xml") return misplaced_declaration();
      state_ = outside();
      return Step::kNext;
    case State::kPiBody:
      if (c == '?') state_ = State::kPiQuestion;
      return Step::kNext;
    case State::kPiQuestion:
      state_ = c == '>' ? outside() : c == '?' ? State::kPiQuestion : State::kPiBody;
      return Step::kNext;
    case State::kCdata:
      if (c == ']') state_ = State::kCdataBracket;
      return Step::kNext;
    case State::kCdataBracket:
      state_ = c == ']' ? State::kCdataBracketBracket : State::kCdata;
      return Step::kNext;
    case State::kCdataBracketBracket:
      state_ = c == '>' ? State::kText : c == ']' ? State::kCdataBracketBracket : State::kCdata;
      return Step::kNext;
    case State::kValue:
      return step_value(c, out);
    case State::kReference:
    case State::kCharRefStart:
    case State::kCharRefDecimal:
    case State::kCharRefHexStart:
    case State::kCharRefHex:
    case State::kEntityName:
      return step_reference(c, length, out);
    default:
      return step_tag(c, length);
  }
}

// Shared by the prolog, the content and the epilog. Only content lets text and references through;
// elsewhere anything but blanks and '<' is refused, at once when the character is a whole token,
// or through kJunk when the token has yet to be read to its end.
MarkupGuard::Step MarkupGuard::step_outside(char32_t c, std::string& out) {
  if (c == '<') {
    token_at_ = here();
    hold(out);
    token_out_ = out.size();
    state_ = State::kLt;
    return Step::kNext;
  }
  if (state_ == State::kText) {
    if (c == '&') {
      reference_at_ = here();
      reference_context_ = Context::kContent;
      hold(out);
      state_ = State::kReference;
    } else if (c == ']') {
      state_ = State::kTextBracket;
    }
    return Step::kNext;
  }
  if (xml_chars::is_blank(c)) return Step::kNext;
  // Text outside the root: expat reads it as the tokens of a declaration, then refuses them.
  if (c == '(' || c == ',' || c == '>' || c == '[' || c == ']' || c == '|') {
    return fail(refused_token());
  }
  token_at_ = here();
  if (c == '"' || c == '\'') {
    quote_ = static_cast<char>(c);
    junk_ = Junk::kLiteral;
  } else if (c == '#') {
    junk_ = Junk::kPound;
  } else if (c == '%') {
    junk_ = Junk::kPercent;
  } else if (c == ')') {
    junk_ = Junk::kCloseParen;
  } else if (xml_chars::is_name_start(c)) {
    junk_ = Junk::kName;
  } else if (xml_chars::is_name_char(c)) {
    junk_ = Junk::kNmtoken;
  } else {
    return fail("not well-formed (invalid token)");
  }
  state_ = State::kJunk;
  return Step::kNext;
}

MarkupGuard::Step MarkupGuard::step_tag(char32_t c, std::size_t length) {
  const Source& s = sources_.back();
  switch (state_) {
    case State::kStartName:
      if (xml_chars::is_name_char(c)) {
        name_.append(s.text.substr(s.at, length));
        return Step::kNext;
      }
      // The element counts as open as soon as its name ends, before its attributes, so that "<a/>"
      // has an entry for end_end_tag() to remove.
      open_names_ += name_;
      open_ends_.push_back(open_names_.size());
      root_seen_ = true;
      [[fallthrough]];
    case State::kTagSpace:
      // kAfterValue enters below this test, so an attribute needs a blank before it: in `<a
      // b="1"c="2">` the "c" is a fault.
      if (state_ == State::kTagSpace && xml_chars::is_name_start(c)) {
        name_.clear();
        name_at_ = here();
        state_ = State::kAttributeName;
        return Step::kAgain;
      }
      [[fallthrough]];
    case State::kAfterValue:
      if (xml_chars::is_blank(c)) {
        state_ = State::kTagSpace;
        return Step::kNext;
      }
      if (c == '/') {
        state_ = State::kEmptySlash;
        return Step::kNext;
      }
      if (c == '>') return end_start_tag(false);
      return fail("not well-formed (invalid token)");
    case State::kAttributeName:
      if (xml_chars::is_name_char(c)) {
        name_.append(s.text.substr(s.at, length));
        return Step::kNext;
      }
      // The three attribute lists grow together: index i gives the end of name i in
      // attribute_names_ and the place where it began.
      attribute_names_ += name_;
      attribute_ends_.push_back(attribute_names_.size());
      attribute_at_.push_back(name_at_);
      state_ = State::kAttributeEq;
      [[fallthrough]];
    case State::kAttributeEq:
      if (xml_chars::is_blank(c)) return Step::kNext;
      if (c != '=') return fail("not well-formed (invalid token)");
      state_ = State::kValueStart;
      return Step::kNext;
    case State::kValueStart:
      if (xml_chars::is_blank(c)) return Step::kNext;
      if (c != '"' && c != '\'') return fail("not well-formed (invalid token)");
      quote_ = static_cast<char>(c);
      // Remembers the level of the opening quote, so that the same quote character inside an
      // entity's text is data and does not end the value.
      quote_source_ = sources_.size();
      state_ = State::kValue;
      return Step::kNext;
    case State::kEmptySlash:
      if (c != '>') return fail("not well-formed (invalid token)");
      return end_start_tag(true);
    case State::kEndNameStart:
      if (!xml_chars::is_name_start(c)) return fail("not well-formed (invalid token)");
      name_.clear();
      name_at_ = here();
      state_ = State::kEndName;
      return Step::kAgain;
    case State::kEndName:
      if (xml_chars::is_name_char(c)) {
        name_.append(s.text.substr(s.at, length));
        return Step::kNext;
      }
      state_ = State::kEndSpace;
      [[fallthrough]];
    default:  // kEndSpace: the whole tag is read before its name is compared, as expat does
      if (xml_chars::is_blank(c)) return Step::kNext;
      if (c != '>') return fail("not well-formed (invalid token)");
      // `depth` is the number of elements open when the entity began. If it was 2 and 2 are open
      // now, this tag would close one from outside the entity.
      if (sources_.size() > 1 && open_ends_.size() <= sources_.back().depth) {
        return fail("asynchronous entity");  // it would close an element opened outside it
      }
      if (std::string_view(open_names_).substr(open_ends_.size() > 1 ? open_ends_.end()[-2] : 0) !=
          name_) {
        return fail("mismatched tag", name_at_);
      }
      return end_end_tag();
  }
}

MarkupGuard::Step MarkupGuard::step_value(char32_t c, std::string& out) {
  if (c == static_cast<char32_t>(quote_) && sources_.size() == quote_source_) {
    state_ = State::kAfterValue;
  } else if (c == '<') {
    if (sources_.size() == quote_source_) return fail("not well-formed (invalid token)");
    // one that an entity brings in counts once the tag is read, at the start of the tag
    return defer_attribute_fault("not well-formed (invalid token)", token_at_, out);
  } else if (c == '&') {
    reference_at_ = here();
    reference_context_ = Context::kAttribute;
    hold(out);
    state_ = State::kReference;
  }
  return Step::kNext;
}

MarkupGuard::Step MarkupGuard::end_start_tag(bool empty) {
  // The first attribute whose name an earlier one already has.
  const std::size_t count = attribute_ends_.size();
  if (count > 1) {
    const auto name = [this](std::size_t i) {
      const std::size_t begin = i == 0 ? 0 : attribute_ends_[i - 1];
      return std::string_view(attribute_names_).substr(begin, attribute_ends_[i] - begin);
    };
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes rather than names, with equal names in document order, so each entry equal to
    // its predecessor is a repeat. For b, a, b, a the order is 1, 3, 0, 2, the repeats are 3 and
    // 2, and the smaller, 2, is the one met first.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const int by_name = name(a).compare(name(b));
      return by_name != 0 ? by_name < 0 : a < b;
    });
    std::size_t first_repeat = count;
    for (std::size_t i = 1; i < count; ++i) {
      if (name(order[i]) == name(order[i - 1])) {
        first_repeat = std::min(first_repeat, order[i]);
      }
    }
    // A fault in the value of an earlier attribute wins over the repeat; on the same attribute the
    // repeat wins.
    if (first_repeat < count && !(attribute_fault_ && attribute_fault_index_ < first_repeat)) {
      return fail("duplicate attribute", attribute_at_[first_repeat]);
    }
  }
  // Attribute by attribute, as expat stores them: a repeated name first, then its value.
  if (attribute_fault_) return fail(attribute_fault_->message.c_str(), attribute_fault_->at);
  if (empty) return end_end_tag();
  state_ = State::kText;
  return Step::kNext;
}

MarkupGuard::Step MarkupGuard::end_end_tag() {
  if (sources_.size() > 1 && open_ends_.size() <= sources_.back().depth) {
    return fail("asynchronous entity");
  }
  open_ends_.pop_back();
  open_names_.resize(open_ends_.empty() ? 0 : open_ends_.back());
  // Must follow the pop, as outside() tells content from epilog by whether elements are still
  // open.
  state_ = outside();
  return Step::kNext;
}

// Reported at the start of the instruction, although it is noticed only once the target has been
// read.
MarkupGuard::Step MarkupGuard::misplaced_declaration() {
  return fail(outside() == State::kEpilog ? "junk after document element"
                                          : "XML or text declaration not at start of entity",
              token_at_);
}

// Tells run() what to do with the output on a fault. A reference in content is not markup here,
// because the text before its '&' has already gone out and should stay; one in an attribute value
// belongs to the tag, which is dropped as a whole.
bool MarkupGuard::in_markup() const {
  switch (state_) {
    case State::kProlog:
    case State::kText:
    case State::kEpilog:
    case State::kJunk:
    case State::kTextBracket:
    case State::kTextBracketBracket:
      return false;
    case State::kReference:
    case State::kCharRefStart:
    case State::kCharRefDecimal:
    case State::kCharRefHexStart:
    case State::kCharRefHex:
    case State::kEntityName:
      return reference_context_ == Context::kAttribute;
    default:
      return true;
  }
}

const char* MarkupGuard::refused_token() const {
  return root_seen_ ? "junk after document element" : "syntax error";
}

MarkupGuard::State MarkupGuard::outside() const {
  if (!root_seen_) return State::kProlog;
  return open_ends_.empty() ? State::kEpilog : State::kText;
}

void MarkupGuard::skip_plain(Source& s, std::uint8_t mask) {
  // Unsigned, because a plain char may be negative from 0x80 up and would index outside the table.
  const auto* p = reinterpret_cast<const unsigned char*>(s.text.data());
  std::size_t at = s.at;
  const std::size_t end = s.text.size();
  while (at < end && (kByteClasses[p[at]] & mask) != 0) ++at;
  s.at = at;
}

TextPosition MarkupGuard::position_in(std::string_view text, std::size_t offset,
                                      TextPosition start) const {
  TextPosition p = start;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || (c == '\n' && (i == 0 || text[i - 1] != '\r'))) {
      ++p.line;
      p.column = 1;
    } else if (c != '\n' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++p.column;
    }
  }
  return p;
}

MarkupGuard::Step MarkupGuard::fail(const char* message, TextPosition at) {
  // Later calls keep the first message and position. The return value lets a step report and leave
  // in one statement.
  if (!failed_) {
    failed_ = true;
    failure_.message = message;
    failure_.at = at;
  }
  return Step::kFailed;
}

}  // namespace XMLEV
