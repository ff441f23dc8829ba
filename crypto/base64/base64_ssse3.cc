// The SSSE3 Base64 routines, for x86 processors without AVX2: 12 bytes to 16 characters, and
// 16 characters to 12 bytes, a step. The same method and the same promises as the AVX2
// routines (base64_avx2.cc), on 128-bit vectors.
#include "crypto/base64/base64_codec.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <cstring>

// Enables SSSE3 for the marked functions alone, so the file needs no special compiler flag.
#define MEVHELP_SSSE3 __attribute__((target("ssse3")))

namespace mevhelp::base64 {
namespace {

MEVHELP_SSSE3 inline __m128i indices_to_ascii(__m128i indices) {
  const __m128i offsets =
      _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                    '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
  // Saturation gives 0 for indices 0 to 51 and 1 to 12 above; the next steps move 0 to 25 to slot
  // 13. Index 62 gives slot 11, whose offset -19 makes 43, '+'.
  __m128i classes = _mm_subs_epu8(indices, _mm_set1_epi8(51));
  const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(26), indices);
  classes = _mm_or_si128(classes, _mm_and_si128(upper, _mm_set1_epi8(13)));
  return _mm_add_epi8(_mm_shuffle_epi8(offsets, classes), indices);
}

// Encodes 12 bytes (4 groups) into 16 characters; reads 16 bytes from `in`.
MEVHELP_SSSE3 inline void encode_block(const std::uint8_t* in, char* out) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  // Lays each group b0 b1 b2 out as b1 b0 b2 b1, so that every 6-bit field lies whole inside one
  // 16-bit word.
  v = _mm_shuffle_epi8(v, _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
  // The multiplications act as a separate shift per word: the first and third indices go to even
  // bytes, the second and fourth to odd ones. Bytes 4D 61 6E give 19, 22, 5, 46: "TWFu".
  const __m128i ac =
      _mm_mulhi_epu16(_mm_and_si128(v, _mm_set1_epi32(0x0FC0FC00)), _mm_set1_epi32(0x04000040));
  const __m128i bd =
      _mm_mullo_epi16(_mm_and_si128(v, _mm_set1_epi32(0x003F03F0)), _mm_set1_epi32(0x01000010));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), indices_to_ascii(_mm_or_si128(ac, bd)));
}

// Decodes 16 characters (4 groups, none padded) into 12 bytes; outside the alphabet is 0.
MEVHELP_SSSE3 inline void decode_block(__m128i v, std::uint8_t* out) {
  const __m128i by_low = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                       0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m128i by_high = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10,
                                        0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  const __m128i shifts = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i high = _mm_and_si128(_mm_srli_epi32(v, 4), nibble);
  const __m128i low = _mm_and_si128(v, nibble);
  // A character is in the alphabet when its two nibble lookups share no bit. For '=' (0x3D) they
  // are 0x1B and 0x02, which share 0x02, so its value is masked to 0.
  const __m128i classes =
      _mm_and_si128(_mm_shuffle_epi8(by_low, low), _mm_shuffle_epi8(by_high, high));
  const __m128i valid = _mm_cmpeq_epi8(classes, _mm_setzero_si128());
  const __m128i slash = _mm_cmpeq_epi8(v, _mm_set1_epi8('/'));
  // '/' and '+' share high nibble 2 but need different shifts; the -1 from the comparison moves
  // '/' to slot 1, giving 47 + 16 = 63.
  const __m128i shift = _mm_shuffle_epi8(shifts, _mm_add_epi8(slash, high));
  const __m128i values = _mm_and_si128(_mm_add_epi8(v, shift), valid);
  // Joins values in pairs to 12 bits, then pairs to 24: 19, 22, 5, 46 become 1238 and 366, then
  // 0x4D616E. The shuffle puts the high byte first.
  const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x01400140));
  __m128i bits = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
  bits =
      _mm_shuffle_epi8(bits, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
  // Stores 8 + 4 bytes, not 16, since the caller guarantees room for just 12.
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bits);
  const std::uint32_t last = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bits, 8)));
  std::memcpy(out + 8, &last, 4);
}

// One bit per character, set for the third and fourth of each group; '=' elsewhere is an ordinary
// 0 and does not shorten the output.
constexpr unsigned kPadPlaces = 0xCCCCu;

}  // namespace

MEVHELP_SSSE3 std::size_t encode_ssse3(const std::uint8_t* in, std::size_t len, char* out,
                                       std::size_t cap) {
  const std::size_t whole = len / 3 < cap / 4 ? len / 3 : cap / 4;
  std::size_t g = 0;  // groups done
  // The second condition covers encode_block's 16-byte read, four more than it consumes: 12 input
  // bytes go entirely to the scalar routine.
  for (; g + 4 <= whole && g * 3 + 16 <= len; g += 4) encode_block(in + g * 3, out + g * 4);
  return g * 4 + encode_scalar(in + g * 3, len - g * 3, out + g * 4, cap - g * 4);
}

MEVHELP_SSSE3 std::size_t decode_ssse3(const char* in, std::size_t len, std::uint8_t* out,
                                       std::size_t cap) {
  std::size_t read = 0;
  std::size_t pos = 0;
  // The two positions advance separately, because a padded block consumes 16 characters but yields
  // fewer than 12 bytes.
  for (; len - read >= 16 && cap - pos >= 12; read += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + read));
    const unsigned pads =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('='))));
    if ((pads & kPadPlaces) != 0) {
      pos += decode_scalar(in + read, 16, out + pos, cap - pos);  // at most 12 bytes: all fit
    } else {
      decode_block(v, out + pos);
      pos += 12;
    }
  }
  // Finishes short tails and tight capacities, stopping at the first group that does not fit.
  return pos + decode_scalar(in + read, len - read, out + pos, cap - pos);
}

}  // namespace mevhelp::base64

#else  // no x86 vector path: ssse3_available() is false and these are never chosen

namespace mevhelp::base64 {

// encode() and decode() name these routines on every target, so they must exist to link.
std::size_t encode_ssse3(const std::uint8_t* in, std::size_t len, char* out, std::size_t cap) {
  return encode_scalar(in, len, out, cap);
}

std::size_t decode_ssse3(const char* in, std::size_t len, std::uint8_t* out, std::size_t cap) {
  return decode_scalar(in, len, out, cap);
}

}  // namespace mevhelp::base64

#endif
