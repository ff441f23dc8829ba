/*
 * Checks tx_str_convert between UTF-8 (code page 65001) and the platform's wide text, then the
 * conversions of TX::CStringT. The helpers widen and narrow allocate a buffer, convert into it and
 * cut it to the returned count, so the tests can compare whole strings. Expected wide text beyond
 * U+FFFF comes from wide_of, which lets the same cases hold for 16-bit and 32-bit wchar_t. The
 * capacity tests call tx_str_convert directly, because they must look at the buffer behind the
 * result.
 */
#include <gtest/gtest.h>
#include <tx/tx.h>

#include <string>
#include <string_view>

namespace {

// Code points as the platform's wide text: UTF-16 where wchar_t has 16 bits, else UTF-32.
std::wstring wide_of(std::u32string_view code_points) {
  std::wstring wide;
  for (char32_t c : code_points) {
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
      // The 20 bits left after subtracting 0x10000 are split in two halves of ten. For U+1F600 the
      // rest is 0xF600: the upper half 0x3D gives 0xD83D, the lower half 0x200 gives 0xDE00.
      wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(c);
    }
  }
  return wide;
}

// A negative capacity means enough room: one wide unit per input byte always suffices, since a
// four-byte sequence makes at most two units and a bad byte at most one replacement.
std::wstring widen(const std::string& s, int capacity = -1) {
  std::wstring w(capacity < 0 ? s.size() : static_cast<std::size_t>(capacity), L'\0');
  w.resize(tx_str_convert(65001, w.data(), static_cast<int>(w.size()), s.data(),
                          static_cast<int>(s.size())));
  return w;
}

// Four bytes per wide unit is the worst case, reached by a UTF-32 unit beyond U+FFFF; a UTF-16
// unit needs at most three.
std::string narrow(const std::wstring& w, int capacity = -1) {
  std::string s(capacity < 0 ? w.size() * 4 : static_cast<std::size_t>(capacity), '\0');
  s.resize(tx_str_convert(65001, s.data(), static_cast<int>(s.size()), w.data(),
                          static_cast<int>(w.size())));
  return s;
}

struct WidenCase {
  const char* name;
  std::string utf8;
  std::wstring wide;
  friend std::ostream& operator<<(std::ostream& out, const WidenCase& c) { return out << c.name; }
};

class Widen : public ::testing::TestWithParam<WidenCase> {};

TEST_P(Widen, DecodesAndReplacesIllFormedInput) {
  EXPECT_EQ(widen(GetParam().utf8), GetParam().wide) << GetParam().name;
}

// How many of these a case expects depends on where the sequence breaks. E2 82 is a valid
// beginning, so both bytes together give one; C0 can never begin a sequence and ED cannot be
// followed by A0, so there each byte gives its own.
const std::wstring R = L"\uFFFD";
INSTANTIATE_TEST_SUITE_P(
    Cases, Widen,
    ::testing::Values(WidenCase{"ascii", "abc", L"abc"},
                      WidenCase{"two bytes", "\xC3\xA9", L"\u00E9"},
                      WidenCase{"three bytes", "\xE2\x82\xAC", L"\u20AC"},
                      WidenCase{"four bytes", "\xF0\x9F\x98\x80", wide_of(U"\U0001F600")},
                      WidenCase{"embedded nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
                      WidenCase{"lone continuation", "a\x80z", L"a" + R + L"z"},
                      WidenCase{"overlong", "\xC0\xAF", R + R},
                      WidenCase{"truncated three", "\xE2\x82z", R + L"z"},
                      WidenCase{"surrogate encoded", "\xED\xA0\x80", R + R + R},
                      WidenCase{"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
                      WidenCase{"truncated at end", "ok\xF0\x9F\x98", L"ok" + R},
                      WidenCase{"invalid lead", "\xFF\xFE", R + R}));

TEST(Narrow, EncodesAndReplacesLoneSurrogates) {
  EXPECT_EQ(narrow(L"abc"), "abc");
  EXPECT_EQ(narrow(L"\u00E9\u20AC"), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(narrow(wide_of(U"\U0001F600")), "\xF0\x9F\x98\x80");
  EXPECT_EQ(narrow(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
  const std::string r = "\xEF\xBF\xBD";
  const auto units = [](std::initializer_list<unsigned> list) {
    std::wstring w;
    for (unsigned u : list) w += static_cast<wchar_t>(u);
    return w;
  };
  EXPECT_EQ(narrow(units({0xDC00, 'a'})), r + "a") << "low surrogate first";
  EXPECT_EQ(narrow(units({'a', 0xD83D})), "a" + r) << "high surrogate at the end";
  EXPECT_EQ(narrow(units({0xDE00, 0xD83D})), r + r) << "pair in the wrong order";
  // Only UTF-16 pairs surrogates: in UTF-32 wide text every surrogate unit stands alone.
  if constexpr (sizeof(wchar_t) == 2) {
    // The first 0xD83D is followed by another high surrogate and so stands alone; the second pairs
    // with 0xDE00 to make U+1F600.
    EXPECT_EQ(narrow(units({0xD83D, 0xD83D, 0xDE00})), r + "\xF0\x9F\x98\x80");
  } else {
    EXPECT_EQ(narrow(units({0xD83D, 0xD83D, 0xDE00})), r + r + r);
  }
  // 0x110000 is one past the last code point, and only a 32-bit wchar_t can hold it.
  if constexpr (sizeof(wchar_t) == 4) {
    EXPECT_EQ(narrow(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
  }
}

TEST(Convert, RoundTripsEveryScalarValue) {
  std::u32string code_points;
  // Takes each code point below 0x3000 and every 97th from there on, which keeps the test short.
  // Surrogates are left out because narrow replaces them, so they could not come back unchanged.
  for (char32_t c = 1; c <= 0x10FFFF; c += (c < 0x3000 ? 1 : 97)) {
    if (c < 0xD800 || c > 0xDFFF) code_points += c;
  }
  const std::wstring all = wide_of(code_points);
  EXPECT_EQ(widen(narrow(all)), all);
}

TEST(Convert, NeverWritesPastCapacityAndCountsWhatItWrote) {
  // A guard after the capacity must stay untouched; a character that does not fit whole is left
  // out.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC";  // a é €: 1 + 2 + 3 bytes
  for (int capacity = 0; capacity <= 6; ++capacity) {
    // The four extra characters are the guard; the converter is told only of capacity.
    std::string out(capacity + 4, '#');
    const std::wstring wide = L"a\u00E9\u20AC";
    const int n = tx_str_convert(65001, out.data(), capacity, wide.data(), 3);
    // The characters end after 1, 3 and 6 bytes. With capacity 5, two bytes are left after the
    // second character, too few for the three of the last, so the count stays 3.
    const int expected = capacity >= 6 ? 6 : capacity >= 3 ? 3 : capacity >= 1 ? 1 : 0;
    EXPECT_EQ(n, expected) << capacity;
    EXPECT_EQ(out.substr(0, n), text.substr(0, n));
    EXPECT_EQ(out.substr(capacity), "####") << capacity;
  }
  // In this direction each of the three characters takes one wide unit on either platform, so the
  // count equals the capacity.
  for (int capacity = 0; capacity <= 3; ++capacity) {
    std::wstring out(capacity + 2, L'#');
    const int n = tx_str_convert(65001, out.data(), capacity, text.data(), 6);
    EXPECT_EQ(n, capacity);
    EXPECT_EQ(out.substr(capacity), L"##");
  }
  // A character beyond U+FFFF takes two units where wide text is UTF-16 and one where it is
  // UTF-32: one unit of room holds it only in UTF-32.
  const std::string emoji = "\xF0\x9F\x98\x80";
  for (int capacity = 0; capacity <= 2; ++capacity) {
    std::wstring out(capacity + 2, L'#');
    const int n = tx_str_convert(65001, out.data(), capacity, emoji.data(), 4);
    const int units = static_cast<int>(wide_of(U"\U0001F600").size());
    // With 16-bit units a capacity of 1 must give 0: half a surrogate pair may not be written.
    EXPECT_EQ(n, capacity >= units ? units : 0) << capacity;
    EXPECT_EQ(out.substr(capacity), L"##") << capacity;
  }
}

TEST(Convert, RefusesOtherCodePagesAndNulls) {
  wchar_t w[4];
  char n[4];
  // Each call breaks one condition and keeps the rest valid: the code page, the destination, the
  // source, and last a negative source length. Zero is the answer to all four.
  EXPECT_EQ(tx_str_convert(1252, w, 4, "abc", 3), 0);
  EXPECT_EQ(tx_str_convert(65001, static_cast<wchar_t*>(nullptr), 4, "abc", 3), 0);
  EXPECT_EQ(tx_str_convert(65001, w, 4, static_cast<const char*>(nullptr), 3), 0);
  EXPECT_EQ(tx_str_convert(65001, n, 4, L"abc", -1), 0);
}

TEST(CStringT, IsADistinctTypeThatConvertsBothWays) {
  // If the two were one type, the assignments below would compile without using any conversion.
  static_assert(!std::is_same_v<TX::CStringT, std::string>);
  TX::CStringT text("alice");
  std::string plain = text;
  TX::CStringT back(plain + "@example.com");
  // The right side is a plain std::string again, so this covers assignment as well as construction
  // from one.
  back = std::string("x") + back;
  EXPECT_EQ(back, "xalice@example.com");
  EXPECT_EQ(back.size(), 18u);
  TX::CStringT copy = back.substr(1, 5);
  EXPECT_EQ(copy, "alice");
}

}  // namespace
