/*
 * Turns a document's bytes into checked UTF-8 for the guard. feed gathers the first bytes in head_
 * until read_head can tell whether an XML declaration opens the document; the declaration may
 * change reading_, and from then on convert sends each piece to the converter for that reading. A
 * character cut by the end of a piece waits in carry_ for the next one. finish must come last, as
 * it reports a character still incomplete. On a fault the good text before it goes to the guard
 * first, so that the failure falls in the right place.
 */
#include "encoding_front.h"

#include <cstdint>
#include <cstring>

#include "../declaration.h"
#include "../xml_chars.h"
#include "markup_guard.h"

namespace XMLEV {
namespace {

// Maps bytes up to last_character to themselves and the rest to kInvalid: with 0x7F, 0x41 stays
// 0x41, while 0x80 fails the c < 0 test in convert_single_bytes.
constexpr std::array<int, 256> make_map(int last_character) {
  std::array<int, 256> map{};
  for (int b = 0; b < 256; ++b) map[b] = b <= last_character ? b : Charset::kInvalid;
  return map;
}
constexpr std::array<int, 256> kLatin1 = make_map(0xFF);
constexpr std::array<int, 256> kAscii = make_map(0x7F);

bool is_allowed_control(unsigned c) { return c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// For UTF-16 the family settles the reading; for bytes, kUtf8 is a default that choose_encoding
// may replace.
EncodingFront::EncodingFront(Slices::Family family, bool bom, MarkupGuard& guard)
    : family_(family),
      bom_(bom),
      guard_(guard),
      reading_(family == Slices::Family::kUtf16Le   ? Reading::kUtf16Le
               : family == Slices::Family::kUtf16Be ? Reading::kUtf16Be
                                                    : Reading::kUtf8) {}

bool EncodingFront::feed(std::string_view piece, std::string& out) {
  if (head_done_) return convert(piece, false, out);
  head_.append(piece);
  return read_head(false, out);
}

// A document too short to settle its head has it settled here, with last set. The empty piece then
// makes convert report what is left in carry_, before the guard finishes.
bool EncodingFront::finish(std::string& out) {
  if (!head_done_ && !read_head(true, out)) return false;
  return convert({}, true, out) && guard_.finish(out);
}

// Runs again as head_ grows, until the head is settled. True with head_done_ still false means
// that more bytes are needed.
bool EncodingFront::read_head(bool last, std::string& out) {
  // The characters of the head, as far as they are whole: ASCII ones as they are, others as
  // declaration::kNotAscii (read on from where the last piece ended). `end` becomes the byte just
  // past a declaration's "?>".
  std::string& text = head_text_;
  std::size_t& at = head_read_;
  std::size_t end = 0;
  const bool bytes = family_ == Slices::Family::kBytes;
  while (at < head_.size() && end == 0) {
    // Only a declaration is the front's to read: anything else goes to the guard as it is.
    char32_t c;
    std::size_t length;
    if (bytes) {
      length = xml_chars::sequence_length(static_cast<unsigned char>(head_[at]));
      if (length == 0 ||
          (at + length <= head_.size() && !xml_chars::well_formed(head_.data() + at, length))) {
        return fail_at(text, text.size(), "not well-formed (invalid token)", out);
      }
      if (at + length > head_.size()) break;
      c = xml_chars::decode(head_.data() + at, length);
    } else {
      length = 2;
      if (at + 2 > head_.size()) break;
      const auto a = static_cast<unsigned char>(head_[at]);
      const auto b = static_cast<unsigned char>(head_[at + 1]);
      c = family_ == Slices::Family::kUtf16Le ? (b << 8 | a) : (a << 8 | b);
      if (c >= 0xD800 && c < 0xE000) c = 0x10000;  // half of a pair: not ASCII either way
    }
    if (!xml_chars::is_char(c))
      return fail_at(text, text.size(), "not well-formed (invalid token)", out);
    // One char stands for a whole UTF-8 sequence or a UTF-16 unit, so an index into text is a
    // place in the text, not a byte offset, and can serve as the place of a fault.
    text += c < 0x80 ? static_cast<char>(c) : declaration::kNotAscii;
    at += length;
    if (!declaration::may_begin(text)) break;
    if (text.size() >= 7 && text.compare(text.size() - 2, 2, "?>") == 0) end = at;
  }
  // A declaration: "<?xml" and a blank, or "<?xml?>" (which then lacks its version).
  const bool declaration =
      declaration::may_begin(text) && text.size() >= 6 && (text[5] != '?' || text.size() >= 7);
  if (declaration && end == 0) {
    if (!last) return true;  // its end is still to come
    return fail_at({}, 0, "unclosed token", out);
  }
  // "<?x" or "<?xml?" may still become a declaration. At the end of the document such a start goes
  // to the guard as ordinary text.
  if (!declaration && declaration::may_begin(text) && !last) return true;  // too little yet to tell
  if (declaration) {
    std::string_view name;
    const std::size_t fault = declaration::read(text, name);
    if (fault != std::string_view::npos) {
      return fail_at(text, fault, "XML declaration not well-formed", out);
    }
    // name is a view into text, so the difference of the pointers is its offset.
    const std::size_t name_at =
        name.empty() ? 0 : static_cast<std::size_t>(name.data() - text.data());
    // Comes before the blanks for the whole declaration: on failure fail_at blanks just the part
    // before the name, so the fault lies at the name.
    if (!choose_encoding(name, name_at, text, out)) return false;
    guard_.blank(text, out);
  }
  head_done_ = true;
  // What follows the declaration, or the whole head when there is none and end is 0. last is false
  // below even if the document has ended, since finish then calls convert once more with an empty
  // piece.
  const std::string rest = head_.substr(end);
  head_.clear();
  return convert(rest, false, out);
}

bool EncodingFront::choose_encoding(std::string_view name, std::size_t name_at,
                                    const std::string& declaration, std::string& out) {
  if (name.empty()) return true;
  const Encoding declared = find_encoding(name);
  if (declared.kind == Encoding::Kind::kUnknown) {
    return fail_at(declaration, name_at, "unknown encoding", out);
  }
  const char* incorrect = "encoding specified in XML declaration is incorrect";
  if (family_ != Slices::Family::kBytes) {
    const bool wrong_order =
        (declared.kind == Encoding::Kind::kUtf16Le && family_ != Slices::Family::kUtf16Le) ||
        (declared.kind == Encoding::Kind::kUtf16Be && family_ != Slices::Family::kUtf16Be);
    if (declared.bytes() || wrong_order) return fail_at(declaration, name_at, incorrect, out);
    return true;
  }
  // Tested before bom_, so a UTF-16 name is refused even after a UTF-8 mark.
  if (declared.utf16()) return fail_at(declaration, name_at, incorrect, out);
  // After a UTF-8 byte-order mark the text is UTF-8 whatever the declaration says.
  if (bom_ || declared.kind == Encoding::Kind::kUtf8) return true;
  if (declared.kind == Encoding::Kind::kCharset) {
    charset_ = declared.charset;
    byte_map_ = &charset_->map();
    reading_ = charset_->has_pairs() ? Reading::kPairs : Reading::kSingleBytes;
  } else {
    // charset_ stays null here: convert_single_bytes needs byte_map_ alone.
    byte_map_ = declared.kind == Encoding::Kind::kLatin1 ? &kLatin1 : &kAscii;
    reading_ = Reading::kSingleBytes;
  }
  return true;
}

bool EncodingFront::fail_at(const std::string& declaration, std::size_t at, const char* message,
                            std::string& out) {
  guard_.blank(std::string_view(declaration).substr(0, at), out);
  return guard_.fail_here(message);
}

bool EncodingFront::convert(std::string_view piece, bool last, std::string& out) {
  switch (reading_) {
    case Reading::kUtf8:
      return convert_utf8(piece, last, out);
    case Reading::kSingleBytes:
      return convert_single_bytes(piece, out);
    case Reading::kPairs:
      return convert_pairs(piece, last, out);
    default:
      return convert_utf16(piece, last, out);
  }
}

// Checks the piece in place and hands it on as one run; just a character cut between pieces is
// copied, through carry_.
bool EncodingFront::convert_utf8(std::string_view piece, bool last, std::string& out) {
  std::size_t i = 0;
  if (!carry_.empty()) {  // complete the character the last piece cut
    const std::size_t length = xml_chars::sequence_length(static_cast<unsigned char>(carry_[0]));
    // For E2 in one piece and 82 AC in the next, length is 3 and carry_ holds 1, so take is 2 and
    // the run below starts at i = 2. A piece too short to complete the character adds to carry_
    // and waits.
    const std::size_t take = std::min(length - carry_.size(), piece.size());
    carry_.append(piece.substr(0, take));
    i = take;
    if (carry_.size() < length) return !last || refuse_partial({}, out);
    if (!xml_chars::well_formed(carry_.data(), length) ||
        !xml_chars::is_char(xml_chars::decode(carry_.data(), length))) {
      return refuse({}, out);
    }
    if (!pass(carry_, out)) return false;
    carry_.clear();
  }
  const std::size_t from = i;
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  const std::size_t n = piece.size();
  while (i < n) {
    // Printable ASCII, a word at a time: no byte with its top bit set or below 0x20.
    constexpr std::uint64_t kSpaces = 0x2020202020202020u;
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    // A byte below 0x20 gets its top bit set by the subtraction: 0x0A gives 0xEA, while 0x41 gives
    // 0x21. A borrow can also mark the byte above, but by then the lower byte has failed the word
    // anyway. The byte loop below finds the exact place.
    for (std::uint64_t w; i + 8 <= n; i += 8) {
      std::memcpy(&w, p + i, 8);
      if (((w | (w - kSpaces)) & kTops) != 0) break;
    }
    while (i < n && p[i] >= 0x20 && p[i] < 0x80) ++i;
    if (i == n) break;
    if (p[i] < 0x20) {
      if (!is_allowed_control(p[i])) return refuse(piece.substr(from, i - from), out);
      ++i;
      continue;
    }
    const std::size_t length = xml_chars::sequence_length(p[i]);
    if (length == 0) return refuse(piece.substr(from, i - from), out);
    if (i + length > n) {
      if (last) return refuse(piece.substr(from, i - from), out);
      // length is not 0 here, so the completion code above can work it out again from the first
      // byte in carry_.
      carry_.assign(piece.substr(i));
      return pass(piece.substr(from, i - from), out);
    }
    if (!xml_chars::well_formed(piece.data() + i, length) ||
        !xml_chars::is_char(xml_chars::decode(piece.data() + i, length))) {
      return refuse(piece.substr(from, i - from), out);
    }
    i += length;
  }
  return pass(piece.substr(from), out);
}

// carry_ can hold up to three bytes: the first half of a surrogate pair and one byte of the
// second.
bool EncodingFront::convert_utf16(std::string_view piece, bool last, std::string& out) {
  std::string joined;
  std::string_view data = piece;
  if (!carry_.empty()) {
    joined = carry_;
    joined.append(piece);
    // data now views joined, so carry_ can be cleared here and filled again below.
    data = joined;
    carry_.clear();
  }
  const bool little = reading_ == Reading::kUtf16Le;
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(data[i]);
    const auto b = static_cast<unsigned char>(data[i + 1]);
    return little ? (b << 8 | a) : (a << 8 | b);
  };
  converted_.clear();
  std::size_t i = 0;
  const std::size_t n = data.size();
  while (i + 2 <= n) {
    char32_t c = unit(i);
    std::size_t length = 2;
    if (c >= 0xD800 && c < 0xDC00) {
      if (i + 4 > n) break;  // its second half is in the next piece
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low >= 0xE000) return refuse(converted_, out);
      // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      length = 4;
    }
    // A second half without a first also ends here, as XML allows no surrogate as a character.
    if (!xml_chars::is_char(c)) return refuse(converted_, out);
    xml_chars::append_utf8(converted_, c);
    i += length;
  }
  if (i < n) {
    if (!last) {
      carry_.assign(data.substr(i));
    } else if (n - i >= 2) {
      return refuse_partial(converted_, out);  // the first half of a surrogate pair
    } else {
      // A single byte left over is half of a 16-bit unit, which the guard ends in its own way.
      return pass(converted_, out) && guard_.finish_in_unit(out);
    }
  }
  return pass(converted_, out);
}

bool EncodingFront::convert_single_bytes(std::string_view piece, std::string& out) {
  converted_.clear();
  for (const char b : piece) {
    const int c = (*byte_map_)[static_cast<unsigned char>(b)];
    if (c < 0 || !xml_chars::is_char(static_cast<char32_t>(c))) return refuse(converted_, out);
    xml_chars::append_utf8(converted_, static_cast<char32_t>(c));
  }
  return pass(converted_, out);
}

bool EncodingFront::convert_pairs(std::string_view piece, bool last, std::string& out) {
  converted_.clear();
  std::size_t i = 0;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(piece[at]); };
  if (!carry_.empty() && !piece.empty()) {  // the lead byte that ended the last piece
    // The lead byte came from the last piece, so its partner is the first byte of this one and the
    // loop starts at 1.
    const int c = charset_->pair(static_cast<unsigned char>(carry_[0]), byte(0));
    carry_.clear();
    if (c < 0 || !xml_chars::is_char(static_cast<char32_t>(c))) return refuse({}, out);
    xml_chars::append_utf8(converted_, static_cast<char32_t>(c));
    i = 1;
  }
  // carry_ is still set here just when piece is empty, which is a fault only at the end of the
  // document.
  if (!carry_.empty()) return !last || refuse_partial({}, out);
  for (; i < piece.size(); ++i) {
    int c = (*byte_map_)[byte(i)];
    if (c == Charset::kLead) {
      if (i + 1 == piece.size()) {
        if (last) return refuse_partial(converted_, out);
        carry_.assign(1, piece[i]);
        break;
      }
      c = charset_->pair(byte(i), byte(i + 1));
      // Steps over the second byte of the pair, which has been used.
      ++i;
    }
    if (c < 0 || !xml_chars::is_char(static_cast<char32_t>(c))) return refuse(converted_, out);
    xml_chars::append_utf8(converted_, static_cast<char32_t>(c));
  }
  return pass(converted_, out);
}

bool EncodingFront::pass(std::string_view utf8, std::string& out) {
  return utf8.empty() || guard_.feed(utf8, out);
}

// If the guard finds a fault in good_utf8 itself, that earlier failure stands.
bool EncodingFront::refuse(std::string_view good_utf8, std::string& out) {
  if (!pass(good_utf8, out)) return false;
  return guard_.fail_here("not well-formed (invalid token)");
}

// A character that the end of the document cuts short.
bool EncodingFront::refuse_partial(std::string_view good_utf8, std::string& out) {
  if (!pass(good_utf8, out)) return false;
  return guard_.fail_here("partial character");
}

}  // namespace XMLEV
