/*
 * Converts text between UTF-8 and wchar_t in one pass, without allocating. Each overload decodes
 * the character at `i`, turns ill-formed input into U+FFFD, checks that the whole encoded result
 * fits, writes it, and only then advances `i` by the units consumed. The UTF-8 side decodes
 * through decode_utf8, while the wide side joins surrogate pairs itself. No state outlives a call,
 * so a character cut between two calls is ill-formed in both.
 */
#include <tx/str_convert.h>

#include <cstdint>
#include <type_traits>

namespace {

constexpr unsigned kUtf8CodePage = 65001;
constexpr char32_t kReplacement = 0xFFFD;
constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

// Decodes one character at s[i..n). Returns the code point and sets `used` to the bytes it
// took; an ill-formed sequence yields U+FFFD and consumes its maximal valid prefix (at least
// one byte), following the Unicode recommendation for replacement.
char32_t decode_utf8(const unsigned char* s, int n, int i, int& used) {
  const unsigned char b0 = s[i];
  if (b0 < 0x80) {
    used = 1;
    return b0;
  }
  int length;
  // These bounds apply to the second byte only. Narrowing them refuses bad sequences before their
  // value is built: E0 80 fails because 80 is below A0, as that character has a shorter form.
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no UTF-16 surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    // A stray continuation byte, a lead above F4, or C0 and C1, which could only spell ASCII in
    // two bytes.
    used = 1;
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    if (i + k >= n) {
      used = k;
      return kReplacement;
    }
    const unsigned char b = s[i + k];
    const unsigned char min = k == 1 ? lo : 0x80;
    const unsigned char max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) {
      // The offending byte is not consumed, so the next call decodes it afresh: E2 82 41 gives one
      // U+FFFD, then "A".
      used = k;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  used = length;
  return cp;
}

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

int tx_str_convert(unsigned code_page, wchar_t* dst, int dst_capacity, const char* src,
                   int src_length) {
  if (code_page != kUtf8CodePage || dst == nullptr || src == nullptr || dst_capacity <= 0 ||
      src_length <= 0) {
    return 0;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  int written = 0;
  for (int i = 0; i < src_length;) {
    int used = 1;
    const char32_t cp = decode_utf8(s, src_length, i, used);
    if (kWideIsUtf16 && cp >= 0x10000) {
      if (dst_capacity - written < 2) break;
      // For U+1F600, v is 0xF600, which gives the pair D83D DE00.
      const char32_t v = cp - 0x10000;
      dst[written++] = static_cast<wchar_t>(0xD800 + (v >> 10));
      dst[written++] = static_cast<wchar_t>(0xDC00 + (v & 0x3FF));
    } else {
      if (written >= dst_capacity) break;
      dst[written++] = static_cast<wchar_t>(cp);
    }
    i += used;
  }
  return written;
}

int tx_str_convert(unsigned code_page, char* dst, int dst_capacity, const wchar_t* src,
                   int src_length) {
  if (code_page != kUtf8CodePage || dst == nullptr || src == nullptr || dst_capacity <= 0 ||
      src_length <= 0) {
    return 0;
  }
  int written = 0;
  for (int i = 0; i < src_length;) {
    char32_t cp = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(src[i]));
    int used = 1;
    if (kWideIsUtf16 && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < src_length) {
      const char32_t low =
          static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(src[i + 1]));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        used = 2;
      }
    }
    // Catches a surrogate left unpaired above. Where wchar_t has 32 bits no pairs are joined, so
    // each half becomes its own U+FFFD.
    if (is_surrogate(cp) || cp > 0x10FFFF) cp = kReplacement;

    unsigned char out[4];
    int length;
    if (cp < 0x80) {
      out[0] = static_cast<unsigned char>(cp);
      length = 1;
    } else if (cp < 0x800) {
      out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
      out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      length = 2;
    } else if (cp < 0x10000) {
      out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
      out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      length = 3;
    } else {
      out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
      out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
      out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      length = 4;
    }
    // The bytes are built in `out` first so that a character is never cut: U+20AC needs three (E2
    // 82 AC), and with two left nothing of it is written.
    if (dst_capacity - written < length) break;
    for (int k = 0; k < length; ++k) dst[written++] = static_cast<char>(out[k]);
    i += used;
  }
  return written;
}
