/*
 * Checks that parse_guid turns the 36-character hyphenated text into the numeric fields of
 * mevGUID, accepts lower case, and refuses other texts with the output left as it was.
 */
#include <gtest/gtest.h>
#include <mevhttp/guid.h>

namespace {

TEST(Guid, ParsesTheTextFormInEitherCase) {
  mevGUID id{};
  ASSERT_TRUE(mevhttp::parse_guid("0C5CC64A-A9B2-42E4-918E-98E0AC90477C", &id));
  EXPECT_EQ(id.Data1, 0x0C5CC64Au);
  EXPECT_EQ(id.Data2, 0xA9B2u);
  EXPECT_EQ(id.Data3, 0x42E4u);
  const std::uint8_t tail[8] = {0x91, 0x8E, 0x98, 0xE0, 0xAC, 0x90, 0x47, 0x7C};
  EXPECT_EQ(std::memcmp(id.Data4, tail, 8), 0);
  mevGUID lower{};
  ASSERT_TRUE(mevhttp::parse_guid("0c5cc64a-a9b2-42e4-918e-98e0ac90477c", &lower));
  EXPECT_TRUE(lower == id);
}

TEST(Guid, RefusesMalformedTexts) {
  // The last entry holds a null that ends the C string after 31 characters. Its literal is split
  // because "\0477C" would read as the octal escape \047 followed by "7C".
  const char* bad[] = {
      "",
      "0C5CC64A-A9B2-42E4-918E-98E0AC90477",    // 35
      "0C5CC64A-A9B2-42E4-918E-98E0AC90477CC",  // 37
      "0C5CC64A-A9B2-42E4-918E98E0AC90477C-",   // hyphen misplaced
      "0C5CC64AxA9B2-42E4-918E-98E0AC90477C",
      "0C5CC64A-A9B2-42E4-918E-98E0AC90477G",  // not hex
      " C5CC64A-A9B2-42E4-918E-98E0AC90477C",
      "+C5CC64A-A9B2-42E4-918E-98E0AC90477C",
      "0C5CC64A-A9B2-42E4-918E-98E0AC9\0"
      "477C",
  };
  for (const char* text : bad) {
    mevGUID id{1, 2, 3, {4}};
    EXPECT_FALSE(mevhttp::parse_guid(text, &id)) << text;
    EXPECT_EQ(id.Data1, 1u) << text;  // untouched
  }
  EXPECT_FALSE(mevhttp::parse_guid(nullptr, nullptr));
}

}  // namespace
