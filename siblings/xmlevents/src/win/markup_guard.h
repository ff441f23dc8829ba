// MarkupGuard: checks that a document is well-formed XML, as expat judges it, and passes
// on the text that XmlLite is to read.
//
// XmlLite as Wine provides it reads much that is not XML (undefined entities, invalid
// character references and names, duplicate attributes, text outside the root, elements left
// open, which it then reads forever) and cannot handle a document type declaration at all.
// The guard makes the back end independent of that: it finds what expat finds, with expat's
// message and position, and hands XmlLite a text it reads right on Windows and under Wine:
// the document itself, with the document type declaration turned into blanks and each
// reference to an entity it declares replaced by the entity's text (in attribute values,
// which nobody reads, the reference is dropped once checked).
//
// Input is UTF-8, whole characters in every piece, already checked to be characters XML
// allows (the encoding front does that); positions count characters, as expat does.
//
//   MarkupGuard guard(0);
//   std::string text;
//   if (!guard.feed(piece, text) || !guard.finish(text)) report(guard.failure());
#ifndef XMLEVENTS_SRC_WIN_MARKUP_GUARD_H_
#define XMLEVENTS_SRC_WIN_MARKUP_GUARD_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../text_position.h"
#include "doctype.h"
#include "doctype_end.h"

namespace XMLEV {

class MarkupGuard {
 public:
  // `first_line_extra` characters stand before the text on line 1 (a byte-order mark).
  explicit MarkupGuard(int first_line_extra);

  // Checks the next piece of the document and appends what XmlLite is to read to `out`.
  // False once the document is found not to be well-formed.
  bool feed(std::string_view piece, std::string& out);
  // Counts `text` (the XML declaration, checked by the front) and passes it on as blanks.
  void blank(std::string_view text, std::string& out);
  // The end of the document: false when it ends before it is whole.
  bool finish(std::string& out);
  // The end of the document, one byte into a UTF-16 unit: always false, as expat finds it.
  bool finish_in_unit(std::string& out);
  // Fails where the text fed so far ends.
  bool fail_here(const char* message);

  const ReadFailure& failure() const { return failure_; }

  // The most bytes of entity text read per byte of the document, once this much entity
  // text has been read: the limits of expat.
  static constexpr double kMaxAmplification = 100.0;
  static constexpr std::uint64_t kAmplificationStart = std::uint64_t{8} << 20;

 private:
  // One state per place in the grammar; each reads one character, or a run of plain bytes.
  // clang-format off
  enum class State : std::uint8_t {
    kProlog, kText, kEpilog, kJunk, kTextBracket, kTextBracketBracket,
    kLt, kBang, kBangDash, kCdataOpen, kDeclarationKeyword, kDeclarationPercent, kDoctype,
    kComment, kCommentDash, kCommentDashDash,
    kPiTargetStart, kPiTarget, kPiTargetQuestion, kPiBody, kPiQuestion,
    kCdata, kCdataBracket, kCdataBracketBracket,
    kStartName, kTagSpace, kAttributeName, kAttributeEq, kValueStart, kValue, kAfterValue,
    kEmptySlash, kEndNameStart, kEndName, kEndSpace,
    kReference, kCharRefStart, kCharRefDecimal, kCharRefHexStart, kCharRefHex, kEntityName,
  };
  // clang-format on
  enum class Context : std::uint8_t { kContent, kAttribute };
  enum class Junk : std::uint8_t {
    kName,
    kNmtoken,
    kPound,
    kPoundName,
    kPercent,
    kPercentName,
    kCloseParen,
    kLiteral,
    kAfterLiteral
  };

  // The text being read: the document's current piece, or the replacement text of an
  // entity referenced from it.
  struct Source {
    std::string_view text;
    std::size_t at = 0;
    std::size_t copy_from = 0;  // kHeld while some markup is held back
    bool emits = true;          // its text goes on to XmlLite
    Context context = Context::kContent;
    std::size_t depth = 0;  // open elements when the entity began
    const std::string* entity = nullptr;
  };
  static constexpr std::size_t kHeld = SIZE_MAX;

  // The outcome of one character: read, to be read again in the new state, read by a switch
  // to another source (already past it), or the end.
  enum class Step : std::uint8_t { kNext, kAgain, kSwitched, kFailed };

  bool run(std::string& out);
  // The transitions of plain tags, by far the most frequent, on one ASCII character; false
  // when the general step has to read it.
  bool step_plain_tag(char c, std::string& out);
  // One character `c` of `length` bytes at the current source's position.
  Step step(char32_t c, std::size_t length, std::string& out);
  Step step_outside(char32_t c, std::string& out);
  Step step_junk(char32_t c);
  Step misplaced_declaration();
  Step step_markup_open(char32_t c, std::string& out);
  Step step_doctype(char32_t c, std::size_t length, std::string& out);
  Step step_tag(char32_t c, std::size_t length);
  Step step_value(char32_t c, std::string& out);
  Step step_reference(char32_t c, std::size_t length, std::string& out);
  Step end_start_tag(bool empty);
  Step end_end_tag();
  Step finish_character_reference(std::string& out);
  Step resolve_entity(std::string& out);
  Step defer_attribute_fault(const char* message, TextPosition at, std::string& out);
  bool leave_entity(std::string& out);
  State outside() const;
  bool in_markup() const;  // inside a tag, comment, processing instruction or declaration
  // How expat refuses a whole token outside the root: before it, or after it.
  const char* refused_token() const;

  // Output: a source's text goes on as it is, except for markup held back from its '<' or
  // '&' until it is known, which then goes on as `regenerated` (or as nothing).
  void hold(std::string& out) {
    Source& s = sources_.back();
    if (s.emits && s.copy_from != kHeld) out.append(s.text, s.copy_from, s.at - s.copy_from);
    s.copy_from = kHeld;
  }
  void release(std::string_view regenerated, std::size_t resume_at, std::string& out) {
    Source& s = sources_.back();
    if (s.emits) out.append(regenerated);
    s.copy_from = resume_at;
  }
  void flush(Source& s, std::string& out) {
    if (s.copy_from == kHeld) return;
    if (s.emits) out.append(s.text, s.copy_from, s.at - s.copy_from);
    s.copy_from = s.at;
  }

  static std::uint8_t plain_bytes(State state);
  void skip_plain(Source& s, std::uint8_t mask);
  // Counts a line end or the continuation bytes of a character of the document.
  void account(char32_t c, std::size_t length) {
    if (sources_.size() > 1) return;  // entity text takes no room in the document
    const std::uint64_t at = offset_ + sources_.front().at;
    if (c == '\n' || c == '\r') {
      if (c == '\r' || at != last_cr_ + 1) ++line_;  // CR LF ends one line
      if (c == '\r') last_cr_ = at;
      line_start_ = at + 1;
      continuations_ = 0;
    } else {
      continuations_ += length - 1;
    }
  }
  // Where the current character is (within an entity's text: where the reference was).
  TextPosition here() const {
    if (sources_.size() > 1) return entity_at_;
    const std::uint64_t at = offset_ + sources_.front().at;
    TextPosition p;
    p.line = line_;
    p.column = static_cast<int>(at - line_start_ - continuations_) + 1;
    if (line_ == 1) p.column += first_line_extra_;
    return p;
  }
  TextPosition position_in(std::string_view text, std::size_t offset, TextPosition start) const;
  Step fail(const char* message, TextPosition at);
  Step fail(const char* message) { return fail(message, here()); }

  // (Members in order of size, so that the guard carries no padding.)
  std::vector<Source> sources_;
  ReadFailure failure_;

  // Position of the document's next byte: bytes before the current piece, the line, and
  // where it began (continuation bytes of UTF-8 take no column).
  std::uint64_t offset_ = 0;
  std::uint64_t line_start_ = 0;
  std::uint64_t continuations_ = 0;
  std::uint64_t last_cr_ = UINT64_MAX;

  // What is being read.
  std::string name_;
  std::string reference_;          // the text of a character reference, "#" or "#x" and digits
  std::size_t token_out_ = kHeld;  // the output's size before it, when it began in this piece
  std::size_t quote_source_ = 0;   // the source whose quote ends the attribute value

  // Open elements: their names one after another.
  std::string open_names_;
  std::vector<std::size_t> open_ends_;
  // The attributes of the start tag being read.
  std::string attribute_names_;
  std::vector<std::size_t> attribute_ends_;
  std::vector<TextPosition> attribute_at_;
  std::optional<ReadFailure> attribute_fault_;  // the first fault in a value, found in order
  std::size_t attribute_fault_index_ = 0;

  // The document type declaration while it is read, and what it declared.
  std::string doctype_;
  EntityTable entities_;
  std::uint64_t direct_bytes_ = 0;
  std::uint64_t entity_bytes_ = 0;

  TextPosition entity_at_;     // the outermost reference while an entity's text is read
  TextPosition token_at_;      // where the markup or reference being read began
  TextPosition name_at_;       // where the name being read began
  TextPosition reference_at_;  // where the reference being read began
  int line_ = 1;
  int first_line_extra_;
  int matched_ = 0;  // characters matched of "CDATA["
  char32_t reference_value_ = 0;
  DoctypeEnd doctype_end_;
  State state_;
  Context reference_context_ = Context::kContent;
  Junk junk_ = Junk::kName;
  char quote_ = 0;
  bool failed_ = false;
  bool root_seen_ = false;
  bool doctype_seen_ = false;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_WIN_MARKUP_GUARD_H_
