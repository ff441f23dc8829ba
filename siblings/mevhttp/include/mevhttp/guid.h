// Interface and class ids of the HTTP component, and their text form.
//
// An id is written as 36 characters, "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in hexadecimal
// (either case). parse_guid accepts exactly that shape and nothing else:
//
//   mevGUID id;
//   if (!mevhttp::parse_guid("0C5CC64A-A9B2-42E4-918E-98E0AC90477C", &id)) { ... }
#ifndef MEVHTTP_GUID_H_
#define MEVHTTP_GUID_H_

#include <cstdint>
#include <cstring>

struct mevGUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};

inline bool operator==(const mevGUID& a, const mevGUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

namespace mevhttp {

namespace detail {
inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace detail

// Parses the 36-character text form into *out. False, with *out untouched, for a null text,
// any other length, a misplaced hyphen or a character that is not a hexadecimal digit.
inline bool parse_guid(const char* text, mevGUID* out) {
  if (text == nullptr || out == nullptr) return false;
  std::uint8_t bytes[16];
  int n = 0;
  for (int i = 0; i < 36; ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
      continue;
    }
    const int hi = detail::hex_value(c);
    const int lo = hi < 0 ? -1 : detail::hex_value(text[i + 1]);
    if (hi < 0 || lo < 0) return false;  // also stops at an early terminating zero
    bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
    ++i;
  }
  if (text[36] != '\0') return false;
  out->Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
               (std::uint32_t{bytes[2]} << 8) | bytes[3];
  out->Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  out->Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(out->Data4, bytes + 8, 8);
  return true;
}

// The id of a text known to be well formed; an all-zero id when it is not.
inline mevGUID guid(const char* text) {
  mevGUID id{};
  parse_guid(text, &id);
  return id;
}

// The ids the component knows.
inline constexpr const char kClientClassId[] = "3F4352B8-2ADA-47B2-BBCD-B35CE2C057E6";
inline constexpr const char kClientInterfaceId[] = "51687E08-0F76-4CB9-B2F0-0D96F741B4BB";
inline constexpr const char kBodyInterfaceId[] = "099A01C4-0B61-4E0C-A8E8-461BF97D859C";
inline constexpr const char kUnknownId[] = "00000000-0000-0000-C000-000000000046";
inline constexpr const char kClassFactoryId[] = "00000001-0000-0000-C000-000000000046";
inline constexpr const char kEventContainerId[] = "B196B284-BAB4-101A-B69C-00AA00341D07";
inline constexpr const char kEventPointId[] = "B196B286-BAB4-101A-B69C-00AA00341D07";
inline constexpr const char kClientEventId[] = "0C5CC64A-A9B2-42E4-918E-98E0AC90477C";

}  // namespace mevhttp

#endif  // MEVHTTP_GUID_H_
