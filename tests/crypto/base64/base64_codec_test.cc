// The codec's rules, case by case: alphabet and padding, positional decoding of every byte,
// padding tested on every group, and the capacities that the raw layer and DecodeBase64
// never write beyond (guard bytes after the capacity must keep their value).
#include <gtest/gtest.h>
#include <mevhelp/base64.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Differs from zero, so a zero written past the capacity shows up as well as any other stray byte.
constexpr char kGuard = '\xA5';
constexpr int kGuardBytes = 8;
// A character's index here is the six-bit value it stands for: 'A' is 0, 'a' 26, '0' 52 and '/'
// 63.
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A buffer of `capacity` bytes followed by guard bytes, all preset to kGuard.
std::string guarded(int capacity) { return std::string(capacity + kGuardBytes, kGuard); }

// What the buffer must hold afterwards: `written` from the start, kGuard everywhere else.
std::string expect_buffer(const std::string& written, int capacity) {
  std::string buffer = guarded(capacity);
  // Replaces as many bytes as it inserts, so the buffer keeps its length provided that `written`
  // fits in it.
  return buffer.replace(0, written.size(), written);
}

struct EncodeCase {
  const char* name;
  std::string bytes;
  std::string text;
  // GoogleTest prints a failing parameter through this operator, so a report shows the case's
  // name.
  friend std::ostream& operator<<(std::ostream& out, const EncodeCase& c) { return out << c.name; }
};

class Encode : public ::testing::TestWithParam<EncodeCase> {};

// The computed size can exceed the text: "foo" gets 8 bytes for the 4 characters "Zm9v". The other
// 4 must still hold kGuard afterwards, so not even a terminating NUL may follow the text.
TEST_P(Encode, RawLayerWritesTheTextAndNoMore) {
  const EncodeCase& c = GetParam();
  std::string in = c.bytes;
  const int size = xbase64_calc_encode_buf_size(in.data(), static_cast<int>(in.size()));
  std::string out = guarded(size);
  EXPECT_EQ(xbase64_encode(in.data(), static_cast<int>(in.size()), out.data(), size),
            static_cast<int>(c.text.size()));
  EXPECT_EQ(out, expect_buffer(c.text, size));
}

TEST_P(Encode, ConvenienceLayerReturnsExactlyTheText) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(EncodeBase64(c.bytes.data(), static_cast<unsigned>(c.bytes.size())).str(), c.text);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and made of letters, digits and underscores. In "one_byte", 'f' is 0x66, binary 01100110: the
// top six bits give 25, 'Z', and the last two, followed by four zero bits, give 32, 'g'; two pads
// complete the group.
INSTANTIATE_TEST_SUITE_P(Cases, Encode,
                         ::testing::Values(EncodeCase{"empty", "", ""},
                                           EncodeCase{"one_byte", "f", "Zg=="},
                                           EncodeCase{"two_bytes", "fo", "Zm8="},
                                           EncodeCase{"three_bytes", "foo", "Zm9v"},
                                           EncodeCase{"four_bytes", "foob", "Zm9vYg=="},
                                           EncodeCase{"five_bytes", "fooba", "Zm9vYmE="},
                                           EncodeCase{"six_bytes", "foobar", "Zm9vYmFy"},
                                           EncodeCase{"zeros", std::string(3, '\0'), "AAAA"},
                                           EncodeCase{"high_bytes", "\xFF\xFE\xFD\x80", "//79gA=="},
                                           EncodeCase{"text", "Many hands make light work.",
                                                      "TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EncodeBase64, NullDataGivesAnEmptyTextWhateverTheLength) {
  for (unsigned len : {0u, 1u, 3u, 1000u}) EXPECT_TRUE(EncodeBase64(nullptr, len).empty()) << len;
}

TEST(EncodeBufSize, CoversEveryRemainder) {
  // The sizes follow (len / 3 + 1) * 4 with division rounding toward zero, so a multiple of three
  // gets a spare group: 6 gives 12 although its text takes 8. For -1 the quotient is 0, hence 4,
  // and for -3 it is -1, hence 0. From 1610612733 on the product would be 2147483648 or more, past
  // the int range, and the result stays at INT_MAX.
  const int expected[][2] = {{0, 4},
                             {1, 4},
                             {2, 4},
                             {3, 8},
                             {4, 8},
                             {6, 12},
                             {7, 12},
                             {1610612732, 2147483644},
                             {-3, 0},
                             {-1, 4},
                             {1610612733, INT_MAX},
                             {INT_MAX, INT_MAX}};
  for (const auto& [len, size] : expected) {
    // The null pointer shows that the size comes from the length alone; the data is not read.
    EXPECT_EQ(xbase64_calc_encode_buf_size(nullptr, len), size) << len;
  }
}

// Shared by the encoding and decoding suites below. `result` is the count that the call reports,
// and `written` can be longer: decoding "QQ==" into 6 bytes reports 1 but changes 3, because the
// padded positions are set to zero.
struct CapacityCase {
  const char* name;
  std::string in;
  int capacity;
  int result;
  std::string written;  // the buffer's bytes from its start that the call changes
  friend std::ostream& operator<<(std::ostream& out, const CapacityCase& c) {
    return out << c.name;
  }
};

class EncodeCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(EncodeCapacity, StopsAtTheLastWholeGroupThatFits) {
  const CapacityCase& c = GetParam();
  std::string in = c.in;
  // A negative capacity gets a buffer of guard bytes only, while the call below still receives the
  // negative number and must write nothing.
  std::string out = guarded(c.capacity < 0 ? 0 : c.capacity);
  EXPECT_EQ(xbase64_encode(in.data(), static_cast<int>(in.size()), out.data(), c.capacity),
            c.result);
  EXPECT_EQ(out, expect_buffer(c.written, c.capacity < 0 ? 0 : c.capacity));
}

// Capacity 7 holds one whole group, so "foobar" stops after "Zm9v" and returns 4. A padded group
// also needs all four characters, as "foob" shows with 7 and 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeCapacity,
    ::testing::Values(CapacityCase{"exact", "foobar", 8, 8, "Zm9vYmFy"},
                      CapacityCase{"one_short", "foobar", 7, 4, "Zm9v"},
                      CapacityCase{"less_than_a_group", "foobar", 3, 0, ""},
                      CapacityCase{"no_room_for_the_padded_group", "foob", 7, 4, "Zm9v"},
                      CapacityCase{"padded_group_fits", "foob", 8, 8, "Zm9vYg=="},
                      CapacityCase{"zero", "f", 0, 0, ""},
                      CapacityCase{"negative", "foo", -4, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class Decode : public ::testing::TestWithParam<CapacityCase> {};

// A group is decoded only if its real bytes fit; the zeros for its padding need no room and are
// cut at the capacity. "QQ==" thus succeeds with capacity 1, while "QUJD" with capacity 2 writes
// nothing.
TEST_P(Decode, WritesTheGroupsThatFitAndNothingBeyond) {
  const CapacityCase& c = GetParam();
  std::string in = c.in;
  std::string out = guarded(c.capacity);
  EXPECT_EQ(xbase64_decode(in.data(), static_cast<int>(in.size()), out.data(), c.capacity),
            c.result);
  EXPECT_EQ(out, expect_buffer(c.written, c.capacity));
}

// One NUL as a std::string, so that joining it to a literal keeps the zero byte, which a plain C
// string would end at.
const std::string Z(1, '\0');
// The output advances by a group's real bytes, so the next group overwrites the padding zeros:
// "QQ==QUI=" writes A, 0, 0, then A, B, 0 from the second byte on, and gives "AAB" and a zero. A
// line break is not skipped but counts as a character of value 0: after "Zm9v" comes the group
// "\nYmF" with values 0, 24, 38 and 5, which gives 0x01, 0x89, 0x85, and the last 'y' is left
// over.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    ::testing::Values(
        CapacityCase{"empty", "", 6, 0, ""}, CapacityCase{"one_char", "Q", 6, 0, ""},
        CapacityCase{"two_chars", "QU", 6, 0, ""}, CapacityCase{"three_chars", "QUJ", 6, 0, ""},
        CapacityCase{"one_group", "QUJD", 6, 3, "ABC"},
        CapacityCase{"two_groups", "Zm9vYmFy", 6, 6, "foobar"},
        CapacityCase{"tail_ignored", "Zm9vYm", 6, 3, "foo"},
        CapacityCase{"third_char_pad", "QQ==", 6, 1, "A" + Z + Z},
        CapacityCase{"third_char_pad_fourth_not", "QQ=Q", 6, 1, "A" + Z + Z},
        CapacityCase{"fourth_char_pad", "QUI=", 6, 2, "AB" + Z},
        CapacityCase{"pads_at_the_front_decode_as_0", "==QQ", 6, 3, Z + "\x04\x10"},
        CapacityCase{"padded_groups_in_a_row", "QQ==QUI=", 6, 3, "AAB" + Z},
        CapacityCase{"padded_group_in_the_middle", "QQ==Zm9v", 6, 4, "Afoo"},
        CapacityCase{"line_break_shifts_the_grouping", "Zm9v\nYmFy", 6, 6, "foo\x01\x89\x85"},
        CapacityCase{"high_bytes_decode_as_0", "/\xFF/\x80", 6, 3, "\xFC\x0F\xC0"},
        CapacityCase{"utf8_decodes_as_0", "\xC3\xA9\xC3\xA9", 6, 3, Z + Z + Z},
        CapacityCase{"nul_decodes_as_0", Z + "QQQ", 6, 3, "\x01\x04\x10"},
        // Capacities shorter than three bytes a group: whole groups only, never beyond.
        CapacityCase{"capacity_zero", "QUJD", 0, 0, ""},
        CapacityCase{"capacity_short_of_a_group", "QUJD", 2, 0, ""},
        CapacityCase{"capacity_mid_second_group", "Zm9vYmFy", 5, 3, "foo"},
        CapacityCase{"capacity_holds_a_one_byte_group", "QQ==", 1, 1, "A"},
        CapacityCase{"capacity_cuts_the_pad_zeros", "QQ==", 2, 1, "A" + Z},
        CapacityCase{"capacity_holds_a_two_byte_group", "QUI=", 2, 2, "AB"},
        CapacityCase{"capacity_after_padded_groups", "QQ==QUI=", 2, 1, "A" + Z},
        CapacityCase{"capacity_exact_for_padded_groups", "QQ==QUI=", 3, 3, "AAB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, EveryByteDecodesToItsAlphabetPositionOrZero) {
  for (int b = 0; b < 256; ++b) {
    // With 'A', value 0, in the other three places, the first output byte is the tested value
    // shifted left by two, at most 63 << 2 = 252. A '=' in front is not padding here and decodes
    // as 0 with all three bytes counted.
    std::string in = {static_cast<char>(b), 'A', 'A', 'A'};
    // Preset to 1 so that the zeros expected below must have been written; unsigned, so that
    // values above 127 compare equal to the int.
    unsigned char out[3] = {1, 1, 1};
    ASSERT_EQ(xbase64_decode(in.data(), 4, reinterpret_cast<char*>(out), 3), 3) << b;
    const auto pos = kAlphabet.find(static_cast<char>(b));
    const int value = b != 0 && pos != std::string::npos ? static_cast<int>(pos) : 0;
    EXPECT_EQ(out[0], value << 2) << b;
    EXPECT_EQ(out[1], 0) << b;
    EXPECT_EQ(out[2], 0) << b;
  }
}

TEST(Decode, WorksWithOrWithoutInitialisingTheTable) {
  std::string in = "Zm9v";
  char out[3];
  EXPECT_EQ(xbase64_decode(in.data(), 4, out, 3), 3);
  // Called twice in a row, since repeating the call must not spoil later decoding.
  helper_xbase64_init_decode_table();
  helper_xbase64_init_decode_table();
  EXPECT_EQ(std::string(out, 3), "foo");
  EXPECT_EQ(xbase64_decode(in.data(), 4, out, 3), 3);
  EXPECT_EQ(std::string(out, 3), "foo");
}

class DecodeBase64Case : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(DecodeBase64Case, ZeroFillsTheCapacityAndReportsTheBytes) {
  const CapacityCase& c = GetParam();
  std::string out = guarded(c.capacity);
  unsigned len = static_cast<unsigned>(c.capacity);
  EXPECT_EQ(DecodeBase64(c.in.c_str(), reinterpret_cast<unsigned char*>(out.data()), len), 1);
  EXPECT_EQ(len, static_cast<unsigned>(c.result));
  std::string zero_filled = c.written;
  // `written` lists only the decoded bytes here; the rest of the capacity is expected to be zero.
  // "QUI=" with capacity 4 must leave A, B, 0, 0 and then the guard bytes.
  zero_filled.resize(c.capacity, '\0');
  EXPECT_EQ(out, expect_buffer(zero_filled, c.capacity));
}

// DecodeBase64 gets no text length, so the text ends at its first NUL: in the last case only
// "QUJD" of the nine characters is decoded.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeBase64Case,
    ::testing::Values(CapacityCase{"empty_text", "", 5, 0, ""},
                      CapacityCase{"empty_text_no_capacity", "", 0, 0, ""},
                      CapacityCase{"capacity_as_long_as_the_text", "Zm9vYmFy", 8, 6, "foobar"},
                      CapacityCase{"padded", "QUI=", 4, 2, "AB"},
                      CapacityCase{"short_capacity", "Zm9vYmFy", 5, 3, "foo"},
                      CapacityCase{"stops_at_the_nul", std::string("QUJD\0Zm9v", 9), 6, 3, "ABC"}),
    [](const auto& info) { return std::string(info.param.name); });

// Null arguments still return 1, so only the length tells that nothing was decoded. With a null
// text the buffer is zeroed all the same.
TEST(DecodeBase64, NullTextOrBufferGivesNoBytes) {
  unsigned char out[4] = {9, 9, 9, 9};
  unsigned len = 4;
  EXPECT_EQ(DecodeBase64(nullptr, out, len), 1);
  EXPECT_EQ(len, 0u);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 4), std::vector<unsigned char>(4, 0));
  // The first call has set the length to 0; without this reset the null buffer would be tried with
  // no capacity at all.
  len = 4;
  EXPECT_EQ(DecodeBase64("QUJD", nullptr, len), 1);
  EXPECT_EQ(len, 0u);
}

}  // namespace
