#include "encoding_front.h"

#include <cstdint>
#include <cstring>

#include "markup_guard.h"
#include "xml_chars.h"

namespace XMLEV {
namespace {

constexpr EncodingFront::ByteTable make_table(char32_t last_character) {
  EncodingFront::ByteTable table{};
  for (char32_t b = 0; b < 256; ++b)
    table[b] = b <= last_character ? b : EncodingFront::kNoCharacter;
  return table;
}
constexpr EncodingFront::ByteTable kLatin1 = make_table(0xFF);
constexpr EncodingFront::ByteTable kAscii = make_table(0x7F);

bool is_allowed_control(unsigned c) { return c == '\t' || c == '\n' || c == '\r'; }

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The pseudo-attributes of an XML declaration, read as expat reads them, so that a fault is
// placed where expat places it. `d` is the declaration ("<?xml" ... "?>"), its characters
// ASCII or kNotAscii.
constexpr char kNotAscii = '\x7F';

class DeclarationReader {
 public:
  explicit DeclarationReader(std::string_view d) : d_(d), at_(5), end_(d.size() - 2) {}

  // npos when the declaration is well-formed, else the offset of the fault. `encoding` gets
  // the value that names the encoding, if any.
  std::size_t read(std::string_view& encoding) {
    std::size_t name = 0, name_end = 0, value = 0;
    if (!pseudo_attribute(name, name_end, value) || name == kNone) return at_;
    if (d_.substr(name, name_end - name) != "version") return name;
    if (!pseudo_attribute(name, name_end, value)) return at_;
    if (name == kNone) return kNone;
    if (d_.substr(name, name_end - name) == "encoding") {
      if (!letter(d_[value])) return value;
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
      if (!value_char(d_[at_])) return false;
    }
    ++at_;
    return true;
  }

  std::string_view d_;
  std::size_t at_;
  std::size_t end_;
};

// Whether `text`, the first characters of a document, may still be or begin a declaration.
bool maybe_declaration(std::string_view text) {
  constexpr std::string_view kStart = "<?xml";
  if (text.substr(0, 5) != kStart.substr(0, std::min<std::size_t>(text.size(), 5))) return false;
  if (text.size() <= 5) return true;
  if (xml_chars::is_blank(static_cast<unsigned char>(text[5]))) return true;
  return text[5] == '?' && (text.size() == 6 || text[6] == '>');
}

}  // namespace

EncodingFront::EncodingFront(Slices::Family family, bool bom, MarkupGuard& guard)
    : family_(family),
      bom_(bom),
      guard_(guard),
      encoding_(family == Slices::Family::kUtf16Le   ? Encoding::kUtf16Le
                : family == Slices::Family::kUtf16Be ? Encoding::kUtf16Be
                                                     : Encoding::kUtf8) {}

bool EncodingFront::feed(std::string_view piece, std::string& out) {
  if (head_done_) return convert(piece, false, out);
  head_.append(piece);
  return read_head(false, out);
}

bool EncodingFront::finish(std::string& out) {
  if (!head_done_ && !read_head(true, out)) return false;
  return convert({}, true, out) && guard_.finish(out);
}

bool EncodingFront::read_head(bool last, std::string& out) {
  // The characters of the head, as far as they are whole: ASCII ones as they are, others as
  // kNotAscii (read on from where the last piece ended). `end` becomes the byte just past a
  // declaration's "?>".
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
    text += c < 0x80 ? static_cast<char>(c) : kNotAscii;
    at += length;
    if (!maybe_declaration(text)) break;
    if (text.size() >= 7 && text.compare(text.size() - 2, 2, "?>") == 0) end = at;
  }
  // A declaration: "<?xml" and a blank, or "<?xml?>" (which then lacks its version).
  const bool declaration =
      maybe_declaration(text) && text.size() >= 6 && (text[5] != '?' || text.size() >= 7);
  if (declaration && end == 0) {
    if (!last) return true;  // its end is still to come
    return fail_at({}, 0, "unclosed token", out);
  }
  if (!declaration && maybe_declaration(text) && !last) return true;  // too little yet to tell
  if (declaration) {
    std::string_view name;
    const std::size_t fault = DeclarationReader(text).read(name);
    if (fault != std::string_view::npos) {
      return fail_at(text, fault, "XML declaration not well-formed", out);
    }
    const std::size_t name_at =
        name.empty() ? 0 : static_cast<std::size_t>(name.data() - text.data());
    if (!choose_encoding(name, name_at, text, out)) return false;
    guard_.blank(text, out);
  }
  head_done_ = true;
  const std::string rest = head_.substr(end);
  head_.clear();
  return convert(rest, false, out);
}

bool EncodingFront::choose_encoding(std::string_view name, std::size_t name_at,
                                    const std::string& declaration, std::string& out) {
  if (name.empty()) return true;
  const std::string n = upper(name);
  const bool utf16_name = n == "UTF-16" || n == "UTF-16LE" || n == "UTF-16BE";
  const bool byte_name = n == "UTF-8" || n == "ISO-8859-1" || n == "US-ASCII";
  if (!utf16_name && !byte_name) return fail_at(declaration, name_at, "unknown encoding", out);
  const char* incorrect = "encoding specified in XML declaration is incorrect";
  if (family_ != Slices::Family::kBytes) {
    const bool wrong_order = (n == "UTF-16LE" && family_ != Slices::Family::kUtf16Le) ||
                             (n == "UTF-16BE" && family_ != Slices::Family::kUtf16Be);
    if (byte_name || wrong_order) return fail_at(declaration, name_at, incorrect, out);
    return true;
  }
  if (utf16_name) return fail_at(declaration, name_at, incorrect, out);
  // After a UTF-8 byte-order mark the text is UTF-8 whatever the declaration says.
  if (bom_ || n == "UTF-8") return true;
  encoding_ = Encoding::kSingleByte;
  table_ = n == "ISO-8859-1" ? &kLatin1 : &kAscii;
  return true;
}

bool EncodingFront::fail_at(const std::string& declaration, std::size_t at, const char* message,
                            std::string& out) {
  guard_.blank(std::string_view(declaration).substr(0, at), out);
  return guard_.fail_here(message);
}

bool EncodingFront::convert(std::string_view piece, bool last, std::string& out) {
  switch (encoding_) {
    case Encoding::kUtf8:
      return convert_utf8(piece, last, out);
    case Encoding::kSingleByte:
      return convert_single_byte(piece, out);
    default:
      return convert_utf16(piece, last, out);
  }
}

bool EncodingFront::convert_utf8(std::string_view piece, bool last, std::string& out) {
  std::size_t i = 0;
  if (!carry_.empty()) {  // complete the character the last piece cut
    const std::size_t length = xml_chars::sequence_length(static_cast<unsigned char>(carry_[0]));
    const std::size_t take = std::min(length - carry_.size(), piece.size());
    carry_.append(piece.substr(0, take));
    i = take;
    if (carry_.size() < length) return !last || refuse({}, out);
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

bool EncodingFront::convert_utf16(std::string_view piece, bool last, std::string& out) {
  std::string joined;
  std::string_view data = piece;
  if (!carry_.empty()) {
    joined = carry_;
    joined.append(piece);
    data = joined;
    carry_.clear();
  }
  const bool little = encoding_ == Encoding::kUtf16Le;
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
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      length = 4;
    }
    if (!xml_chars::is_char(c)) return refuse(converted_, out);
    xml_chars::append_utf8(converted_, c);
    i += length;
  }
  if (i < n) {
    if (last) return refuse(converted_, out);
    carry_.assign(data.substr(i));
  }
  return pass(converted_, out);
}

bool EncodingFront::convert_single_byte(std::string_view piece, std::string& out) {
  converted_.clear();
  for (const char b : piece) {
    const char32_t c = (*table_)[static_cast<unsigned char>(b)];
    if (c == kNoCharacter || !xml_chars::is_char(c)) return refuse(converted_, out);
    xml_chars::append_utf8(converted_, c);
  }
  return pass(converted_, out);
}

bool EncodingFront::pass(std::string_view utf8, std::string& out) {
  return utf8.empty() || guard_.feed(utf8, out);
}

bool EncodingFront::refuse(std::string_view good_utf8, std::string& out) {
  if (!pass(good_utf8, out)) return false;
  return guard_.fail_here("not well-formed (invalid token)");
}

}  // namespace XMLEV
