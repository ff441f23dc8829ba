// The scalar Base64 routines: the reference for every other path.
//
// Encoding looks up two characters at a time in a 4096-entry table indexed by 12 bits, eight
// groups a step; decoding looks up the 12 bits of two characters at a time in a table indexed
// by the pair, so a group costs two lookups and one store. Bytes outside the alphabet count
// as 0 in both tables' entries.
#include <algorithm>
#include <bit>
#include <cstring>

#include "crypto/base64/base64_codec.h"

namespace mevhelp::base64 {
namespace {

constexpr bool kLittle = std::endian::native == std::endian::little;

// A 32-bit word whose bytes in memory are b0, b1, b2, 0.
constexpr std::uint32_t pack3(std::uint32_t b0, std::uint32_t b1, std::uint32_t b2) {
  return kLittle ? (b0 | b1 << 8 | b2 << 16) : (b0 << 24 | b1 << 16 | b2 << 8);
}

// Two characters for each 12-bit value, in memory order.
constexpr std::array<std::uint16_t, 4096> kEncodePairs = [] {
  std::array<std::uint16_t, 4096> table{};
  for (unsigned i = 0; i < 4096; ++i) {
    const unsigned first = static_cast<unsigned char>(kAlphabet[i >> 6]);
    const unsigned second = static_cast<unsigned char>(kAlphabet[i & 63]);
    table[i] = static_cast<std::uint16_t>(kLittle ? (first | second << 8) : (first << 8 | second));
  }
  return table;
}();

// The 12 bits of each pair of characters, indexed by the pair as a little-endian 16-bit
// value: the first character's value in the high six bits. 128 KiB, of which text in the
// alphabet touches only 12 KiB (64 rows of 64 entries).
constexpr std::array<std::uint16_t, 65536> kDecodePairs = [] {
  std::array<std::uint16_t, 65536> table{};
  // Row by row, so that building it stays within every compiler's constant-evaluation limits.
  for (unsigned high = 0; high < 256; ++high) {
    const unsigned row = high << 8;
    const unsigned second = kLittle ? kDecodeTable[high] : 0;
    const unsigned first = kLittle ? 0 : kDecodeTable[high] << 6;
    for (unsigned low = 0; low < 256; ++low) {
      table[row | low] = static_cast<std::uint16_t>(kLittle ? (kDecodeTable[low] << 6 | second)
                                                            : (first | kDecodeTable[low]));
    }
  }
  return table;
}();

// The three bytes of a group from its two pairs, as b0, b1, b2, 0 in memory.
inline std::uint32_t pairs_value(const unsigned char* c) {
  std::uint16_t p0, p1;
  std::memcpy(&p0, c, 2);
  std::memcpy(&p1, c + 2, 2);
  const std::uint32_t bits = std::uint32_t{kDecodePairs[p0]} << 20 | std::uint32_t{kDecodePairs[p1]}
                                                                         << 8;
  return kLittle ? __builtin_bswap32(bits) : bits;
}

// The bytes of a group that survive its padding: all three, two or one.
constexpr std::uint32_t kKeep[4] = {0, pack3(0xFF, 0, 0), pack3(0xFF, 0xFF, 0),
                                    pack3(0xFF, 0xFF, 0xFF)};

inline std::uint32_t load_be24(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

// Used by the 32-bit encode loop only; a 64-bit build compiles it out.
[[maybe_unused]] inline std::uint32_t load_be32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (kLittle) v = __builtin_bswap32(v);
  return v;
}

inline std::uint64_t load_be64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (kLittle) v = __builtin_bswap64(v);
  return v;
}

// The eight characters of the two groups in the top 48 bits of `v`, in memory order.
inline std::uint64_t eight_chars(std::uint64_t v) {
  const std::uint64_t a = kEncodePairs[v >> 52];
  const std::uint64_t b = kEncodePairs[(v >> 40) & 0xFFF];
  const std::uint64_t c = kEncodePairs[(v >> 28) & 0xFFF];
  const std::uint64_t d = kEncodePairs[(v >> 16) & 0xFFF];
  return kLittle ? (a | b << 16 | c << 32 | d << 48) : (a << 48 | b << 32 | c << 16 | d);
}

inline void put_pairs(char* out, std::uint32_t bits24) {
  const std::uint16_t pairs[2] = {kEncodePairs[bits24 >> 12], kEncodePairs[bits24 & 0xFFF]};
  std::memcpy(out, pairs, 4);
}

// How many bytes a group yields: one when its third character is '=', two when only its
// fourth is, three otherwise.
inline std::size_t group_yield(const unsigned char* c) {
  return c[2] == kPad ? 1 : (c[3] == kPad ? 2 : 3);
}

// True when '=' may be the third or fourth character of one of the eight groups at `c`. It
// looks at eight characters a word; a false alarm only sends the block the slower way.
inline bool may_have_padding(const unsigned char* c) {
  if constexpr (!kLittle) return true;
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kPlaces = 0x8080000080800000u;  // bytes 2, 3, 6, 7
  std::uint64_t found = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    std::uint64_t w;
    std::memcpy(&w, c + 8 * i, 8);
    w ^= kOnes * kPad;  // a zero byte where the character is '='
    found |= (w - kOnes) & ~w;
  }
  return (found & kPlaces) != 0;
}

}  // namespace

std::size_t encode_scalar(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap) {
  const std::size_t fit = cap / 4;
  const std::size_t whole = len / 3 < fit ? len / 3 : fit;
  std::size_t i = 0;  // groups done
  // Eight groups per step, reading two bytes beyond their 24 (which must be there): with
  // 64-bit registers four 8-byte loads and stores of two groups each, with 32-bit ones (where
  // 64-bit shifts cost several instructions) a 4-byte load and store per group.
  const std::size_t steps = len < 26 ? 0 : std::min(whole / 8, (len - 26) / 24 + 1);
  const std::uint8_t* p = in;
  char* o = out;
  for (const std::uint8_t* end = in + steps * 24; p != end; p += 24, o += 32) {
    if constexpr (sizeof(void*) >= 8) {
      const std::uint64_t a[2] = {eight_chars(load_be64(p)), eight_chars(load_be64(p + 6))};
      const std::uint64_t b[2] = {eight_chars(load_be64(p + 12)), eight_chars(load_be64(p + 18))};
      std::memcpy(o, a, 16);
      std::memcpy(o + 16, b, 16);
    } else {
      for (std::size_t k = 0; k < 8; ++k) put_pairs(o + 4 * k, load_be32(p + 3 * k) >> 8);
    }
  }
  i = steps * 8;
  for (; i < whole; ++i) put_pairs(out + i * 4, load_be24(in + i * 3));
  std::size_t written = whole * 4;
  const std::size_t rest = len - whole * 3;
  if (whole == len / 3 && rest != 0 && written + 4 <= cap) {
    const std::uint8_t* p = in + whole * 3;
    const unsigned b0 = p[0];
    const unsigned b1 = rest == 2 ? p[1] : 0;
    char* o = out + written;
    o[0] = kAlphabet[b0 >> 2];
    o[1] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    o[2] = rest == 2 ? kAlphabet[(b1 & 15) << 2] : kPad;
    o[3] = kPad;
    written += 4;
  }
  return written;
}

std::size_t decode_scalar(const char* text, std::size_t len, std::uint8_t* out, std::size_t cap) {
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  const std::size_t groups = len / 4;
  std::size_t pos = 0;
  std::size_t g = 0;
  // Eight groups without padding at a time, while another group is sure to follow and fit.
  for (; g + 8 < groups && cap - pos >= 30; g += 8) {
    const unsigned char* c = in + g * 4;
    if (!may_have_padding(c)) {
#pragma GCC unroll 8
      for (std::size_t k = 0; k < 8; ++k) {
        const std::uint32_t v = pairs_value(c + 4 * k);
        std::memcpy(out + pos + 3 * k, &v, 4);
      }
      pos += 24;
      continue;
    }
    for (std::size_t k = 0; k < 8; ++k) {
      const std::size_t n = group_yield(c + 4 * k);
      const std::uint32_t v = pairs_value(c + 4 * k) & kKeep[n];
      std::memcpy(out + pos, &v, 4);
      pos += n;
    }
  }
  // A 4-byte store is safe while another group follows and is sure to fit (six bytes of
  // room), because that group rewrites the fourth byte.
  for (; g + 1 < groups && cap - pos >= 6; ++g) {
    const unsigned char* c = in + g * 4;
    const std::size_t n = group_yield(c);
    const std::uint32_t v = pairs_value(c) & kKeep[n];
    std::memcpy(out + pos, &v, 4);
    pos += n;
  }
  // The last group, or the groups that meet the end of the capacity: whole groups only, and
  // of a group's trailing zero bytes only those within the capacity.
  for (; g < groups; ++g) {
    const unsigned char* c = in + g * 4;
    const std::size_t n = group_yield(c);
    const std::size_t room = cap - pos;
    if (room < n) break;
    const std::uint32_t v = pairs_value(c) & kKeep[n];
    std::memcpy(out + pos, &v, room < 3 ? room : 3);
    pos += n;
  }
  return pos;
}

}  // namespace mevhelp::base64
