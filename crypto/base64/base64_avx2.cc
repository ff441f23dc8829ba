// The AVX2 Base64 routines: 24 bytes to 32 characters, and 32 characters to 24 bytes, a step.
//
// They give exactly the scalar results. Decoding maps every byte outside the alphabet to 0
// with the same validity test the table encodes, and hands any block with '=' in the third
// or fourth place of a group to the scalar routine, which applies the padding rules. Vector
// stores never pass the capacity; the ends of the input and of the capacity go to the scalar
// routines. Built for AVX2 by function attributes, so the rest of the library runs anywhere.
#include "crypto/base64/base64_codec.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#define MEVHELP_AVX2 __attribute__((target("avx2")))

namespace mevhelp::base64 {
namespace {

// Four 6-bit indices per 32-bit lane to their alphabet characters.
MEVHELP_AVX2 inline __m256i indices_to_ascii(__m256i indices) {
  // 0 for 'a'..'z', 1..10 for '0'..'9', 11 '+', 12 '/', 13 'A'..'Z'; then add its offset.
  const __m256i offsets =
      _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                       '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,
                       'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                       '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
  __m256i classes = _mm256_subs_epu8(indices, _mm256_set1_epi8(51));
  const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), indices);
  classes = _mm256_or_si256(classes, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
  return _mm256_add_epi8(_mm256_shuffle_epi8(offsets, classes), indices);
}

// Encodes 24 bytes (8 groups) into 32 characters; reads 28 bytes from `in`.
MEVHELP_AVX2 inline void encode_block(const std::uint8_t* in, char* out) {
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12));
  __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
  // Each group b0 b1 b2 becomes the lane b1 b0 b2 b1, so that two 16-bit multiplies move
  // each 6-bit index into a byte of its own.
  v = _mm256_shuffle_epi8(v, _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, 1,
                                              0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
  const __m256i ac = _mm256_mulhi_epu16(_mm256_and_si256(v, _mm256_set1_epi32(0x0FC0FC00)),
                                        _mm256_set1_epi32(0x04000040));
  const __m256i bd = _mm256_mullo_epi16(_mm256_and_si256(v, _mm256_set1_epi32(0x003F03F0)),
                                        _mm256_set1_epi32(0x01000010));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), indices_to_ascii(_mm256_or_si256(ac, bd)));
}

// The decoder's constant vectors, made once per call so that the loops keep them in
// registers, and its steps on blocks of 32 characters.
struct Decoder {
  MEVHELP_AVX2 Decoder()
      : by_low(_mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13,
                                0x1A, 0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11,
                                0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A)),
        by_high(_mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10,
                                 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08,
                                 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10)),
        // What to add to a character of each high nibble ('/' moved to its own slot 1).
        shifts(_mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19,
                                4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0)),
        order(_mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6,
                               5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)),
        lanes(_mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7)),
        nibble(_mm256_set1_epi8(0x0F)),
        slash(_mm256_set1_epi8('/')),
        pad(_mm256_set1_epi8('=')),
        pair_weights(_mm256_set1_epi32(0x01400140)),
        quad_weights(_mm256_set1_epi32(0x00011000)) {}

  // The nibble classes of 32 characters: a character is in the alphabet exactly when its
  // byte here is 0 (the classes of its low and high nibbles share no bit). `high` receives
  // the characters' high nibbles.
  MEVHELP_AVX2 __m256i classes_of(__m256i v, __m256i* high) const {
    *high = _mm256_and_si256(_mm256_srli_epi32(v, 4), nibble);
    const __m256i low = _mm256_and_si256(v, nibble);
    return _mm256_and_si256(_mm256_shuffle_epi8(by_low, low), _mm256_shuffle_epi8(by_high, *high));
  }

  // The 6-bit values of characters of the alphabet (others give values to be masked).
  MEVHELP_AVX2 __m256i values_of(__m256i v, __m256i high) const {
    const __m256i index = _mm256_add_epi8(_mm256_cmpeq_epi8(v, slash), high);
    return _mm256_add_epi8(v, _mm256_shuffle_epi8(shifts, index));
  }

  // Joins the four 6-bit values of each 32-bit lane into its 24 bits and packs them within
  // each 128-bit half: a half's 12 bytes first, then 4 bytes of 0.
  MEVHELP_AVX2 __m256i packed_halves(__m256i values) const {
    const __m256i pairs = _mm256_maddubs_epi16(values, pair_weights);
    return _mm256_shuffle_epi8(_mm256_madd_epi16(pairs, quad_weights), order);
  }

  // The same, across the halves: the block's 24 bytes first, then 8 bytes of 0.
  MEVHELP_AVX2 __m256i packed(__m256i values) const {
    return _mm256_permutevar8x32_epi32(packed_halves(values), lanes);
  }

  // A block with characters outside the alphabet (and no '=' in a group's last two places):
  // they decode as 0.
  MEVHELP_AVX2 __m256i masked_block(__m256i v, __m256i classes, __m256i high) const {
    const __m256i valid = _mm256_cmpeq_epi8(classes, _mm256_setzero_si256());
    return packed(_mm256_and_si256(values_of(v, high), valid));
  }

  // Bits of the block's '=' mask.
  MEVHELP_AVX2 unsigned pads_of(__m256i v) const {
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, pad)));
  }

  __m256i by_low, by_high, shifts, order, lanes, nibble, slash, pad, pair_weights, quad_weights;
};

// Stores the 24 bytes of a packed block, and no byte more.
MEVHELP_AVX2 inline void store24(__m256i bytes, std::uint8_t* out) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(bytes, 1));
}

// Bits of a block's '=' mask that fall on the third or fourth character of a group.
constexpr unsigned kPadPlaces = 0xCCCCCCCCu;

// Decodes blocks of 32 characters, two at a time, for as long as every character is in the
// alphabet (so there is no '=' and nothing to mask) and a further block of 32 characters
// follows whose 24 bytes fit; gives the blocks done. Each half of a block goes out in a
// 16-byte store, its 12 bytes and 4 zeros, which the next half rewrites; the last 4 zeros of
// a step fall where that further block writes (any block of 32 characters yields at least
// 8 bytes). Kept out of line and free of calls, so that its constants stay in registers.
MEVHELP_AVX2 __attribute__((noinline)) std::size_t decode_clean_blocks(const char* in,
                                                                       std::size_t len,
                                                                       std::uint8_t* out,
                                                                       std::size_t cap) {
  if (len < 96 || cap < 72) return 0;
  const std::size_t by_len = (len - 32) / 64;
  const std::size_t by_cap = (cap - 24) / 48;
  const std::size_t steps = by_len < by_cap ? by_len : by_cap;
  const Decoder d;
  std::size_t step = 0;
  for (; step < steps; ++step, in += 64, out += 48) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
    __m256i high0, high1;
    const __m256i classes0 = d.classes_of(v0, &high0);
    const __m256i classes1 = d.classes_of(v1, &high1);
    const __m256i either = _mm256_or_si256(classes0, classes1);
    if (!_mm256_testz_si256(either, either)) break;
    const __m256i b0 = d.packed_halves(d.values_of(v0, high0));
    const __m256i b1 = d.packed_halves(d.values_of(v1, high1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(b0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(b0, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 24), _mm256_castsi256_si128(b1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 36), _mm256_extracti128_si256(b1, 1));
  }
  return 2 * step;
}

}  // namespace

MEVHELP_AVX2 std::size_t encode_avx2(const std::uint8_t* in, std::size_t len, char* out,
                                     std::size_t cap) {
  const std::size_t whole = len / 3 < cap / 4 ? len / 3 : cap / 4;
  std::size_t g = 0;  // groups done
  for (; g + 8 <= whole && g * 3 + 28 <= len; g += 8) encode_block(in + g * 3, out + g * 4);
  return g * 4 + encode_scalar(in + g * 3, len - g * 3, out + g * 4, cap - g * 4);
}

MEVHELP_AVX2 std::size_t decode_avx2(const char* in, std::size_t len, std::uint8_t* out,
                                     std::size_t cap) {
  std::size_t read = 0;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t blocks = decode_clean_blocks(in + read, len - read, out + pos, cap - pos);
    read += 32 * blocks;
    pos += 24 * blocks;
    // One block of any kind, while one fits.
    if (len - read < 32 || cap - pos < 24) break;
    const Decoder d;
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + read));
    __m256i high;
    const __m256i classes = d.classes_of(v, &high);
    if ((d.pads_of(v) & kPadPlaces) != 0) {
      // Eight groups yield at most 24 bytes, which fit: the scalar routine decodes them all.
      pos += decode_scalar(in + read, 32, out + pos, cap - pos);
    } else {
      store24(d.masked_block(v, classes, high), out + pos);
      pos += 24;
    }
    read += 32;
  }
  return pos + decode_scalar(in + read, len - read, out + pos, cap - pos);
}

}  // namespace mevhelp::base64

#else  // no x86 vector path: avx2_available() is false and these are never chosen

namespace mevhelp::base64 {

std::size_t encode_avx2(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap) {
  return encode_scalar(in, len, out, cap);
}

std::size_t decode_avx2(const char* in, std::size_t len, std::uint8_t* out, std::size_t cap) {
  return decode_scalar(in, len, out, cap);
}

}  // namespace mevhelp::base64

#endif
