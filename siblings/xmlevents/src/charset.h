// Encodings by the names documents declare: the four the readers know themselves (UTF-8,
// UTF-16, ISO-8859-1, US-ASCII) under their other names too ("utf8", "latin1", "ascii"),
// and charsets that are read through tables (windows-1252, ISO-8859-15, Shift_JIS, GB2312,
// EUC-KR, ...).
//
// A charset's tables are filled once per process by the system's converter (iconv on POSIX
// systems, MultiByteToWideChar on Windows) and kept. They hold what expat can take from an
// unknown-encoding handler, so that both back ends read a charset alike: every byte stands
// for one character, starts a sequence of two, or is refused; ASCII bytes stand for ASCII.
// Characters that XML does not allow, or that lie beyond U+FFFF, are refused; so are the
// bytes 0x80-0x9F that a Windows code page leaves undefined (Windows maps them to C1
// controls, iconv refuses them). Shift_JIS, GB2312 and EUC-KR are read as the Windows code
// pages that extend them (932, 936, 949), as Windows and browsers read them.
//
//   const Encoding e = find_encoding("Shift_JIS");
//   if (e.kind == Encoding::Kind::kCharset) int c = e.charset->byte(0x41);  // 'A'
#ifndef XMLEVENTS_SRC_CHARSET_H_
#define XMLEVENTS_SRC_CHARSET_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace XMLEV {

class Charset {
 public:
  static constexpr int kInvalid = -1;
  static constexpr int kLead = -2;  // the first byte of a sequence of two

  // What `b` stands for: a character (U+0000 to U+FFFF), kLead or kInvalid.
  int byte(unsigned char b) const { return map_[b]; }
  // The character that `lead` (a kLead byte) and `trail` stand for, or kInvalid.
  int pair(unsigned char lead, unsigned char trail) const {
    const std::uint8_t slot = slots_[lead];
    if (slot == kNoSlot) return kInvalid;
    const char16_t c = pairs_[std::size_t{slot} * 256 + trail];
    return c == kNoPair ? kInvalid : c;
  }
  // The byte map in the form of expat's XML_Encoding::map.
  const std::array<int, 256>& map() const { return map_; }
  bool has_pairs() const { return !pairs_.empty(); }

 private:
  friend class CharsetBuilder;
  static constexpr std::uint8_t kNoSlot = 0xFF;
  static constexpr char16_t kNoPair = 0xFFFF;  // never a character

  std::array<int, 256> map_{};
  std::array<std::uint8_t, 256> slots_{};  // the row of each lead byte in pairs_
  std::vector<char16_t> pairs_;            // 256 entries per lead byte
};

struct Encoding {
  enum class Kind { kUnknown, kUtf8, kUtf16, kUtf16Le, kUtf16Be, kLatin1, kAscii, kCharset };
  Kind kind = Kind::kUnknown;
  // For kCharset; lives as long as the process.
  const Charset* charset = nullptr;
  // The name was one of expat's own (UTF-8, UTF-16, UTF-16LE, UTF-16BE, ISO-8859-1,
  // US-ASCII, in any case), not another name for one of them.
  bool own_name = false;

  // Writes every character in bytes (UTF-8, ISO-8859-1, US-ASCII, a charset).
  bool bytes() const { return kind != Kind::kUnknown && !utf16(); }
  bool utf16() const {
    return kind == Kind::kUtf16 || kind == Kind::kUtf16Le || kind == Kind::kUtf16Be;
  }
};

// The encoding `name` stands for, ignoring ASCII case. A charset that the system cannot
// convert is kUnknown.
Encoding find_encoding(std::string_view name);

// The name expat knows a built-in encoding by ("UTF-8", ...); null for kUnknown and kCharset.
const char* own_name(Encoding::Kind kind);

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_CHARSET_H_
