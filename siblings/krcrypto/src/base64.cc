/*
 * Converts bytes to Base64 or hex text and reads Base64 back into bytes. Both Base64 directions
 * treat three bytes as one 24-bit number cut into four sextets. The decoder looks each character
 * up in a 256-entry table that is built at compile time from the encoder's own alphabet, so the
 * two directions cannot drift apart.
 */
#include "base64.h"

#include <array>
#include <cstdint>

namespace krcrypto {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kSkip = 0xfe;  // white space
constexpr std::uint8_t kBad = 0xff;   // anything else outside the alphabet

// Entries start as kBad, so '=' is kBad too: the decoder has to test for it before it rejects
// kBad.
constexpr std::array<std::uint8_t, 256> decode_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& v : table) v = kBad;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = kSkip;
  return table;
}
constexpr std::array<std::uint8_t, 256> kDecode = decode_table();

}  // namespace

std::string base64_encode(const unsigned char* p, std::size_t n) {
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const std::uint32_t v = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left. The single byte 0x41 gives v = 0x410000, whose top sextets are 16
  // and 16: "QQ==".
  if (i < n) {
    const bool two = i + 1 < n;
    const std::uint32_t v = (std::uint32_t{p[i]} << 16) | (two ? std::uint32_t{p[i + 1]} << 8 : 0);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += two ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<SecureBytes> base64_decode(std::string_view text) {
  // An upper bound: four characters give at most three bytes, and white space gives none. The
  // final shrink cuts it to what was written.
  SecureBytes out(text.size() / 4 * 3 + 3);
  std::size_t written = 0;
  std::uint32_t group = 0;
  int in_group = 0;  // sextets of the current group
  int padding = 0;   // '=' seen; only more '=' and white space may follow
  for (char c : text) {
    const std::uint8_t v = kDecode[static_cast<unsigned char>(c)];
    if (v == kSkip) continue;
    if (c == '=') {
      // Padding fills the third and fourth places of the last group only.
      if (in_group + padding < 2 || ++padding > 2) return std::nullopt;
      continue;
    }
    if (v == kBad || padding > 0) return std::nullopt;
    group = (group << 6) | v;
    if (++in_group == 4) {
      out.data()[written++] = static_cast<unsigned char>(group >> 16);
      out.data()[written++] = static_cast<unsigned char>(group >> 8);
      out.data()[written++] = static_cast<unsigned char>(group);
      group = 0;
      in_group = 0;
    }
  }
  if (padding > 0) {
    // Catches wrong counts that the loop lets through: "QQ=" adds up to 3 and "QUI==" to 5.
    if (in_group + padding != 4) return std::nullopt;
    // Puts the sextets where a full group would have them. "QQ==" leaves 0x410, shifted by 12 bits
    // to 0x410000, so the top byte is 0x41.
    group <<= 6 * padding;
    out.data()[written++] = static_cast<unsigned char>(group >> 16);
    if (padding == 1) out.data()[written++] = static_cast<unsigned char>(group >> 8);
  } else if (in_group != 0) {
    return std::nullopt;
  }
  // Empty or all-white text gets here with nothing written: the result is zero bytes, not nullopt.
  out.shrink(written);
  return out;
}

std::string hex(const unsigned char* p, std::size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out;
}

}  // namespace krcrypto
