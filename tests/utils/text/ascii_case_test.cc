// Equality that ignores the case of ASCII letters only.
#include "utils/text/ascii_case.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The name field becomes part of the gtest test name, so it must be unique in the table and made
// of letters, digits and underscores.
struct CaseCase {
  const char* name;
  std::string a;
  std::string b;
  bool equal;
  friend std::ostream& operator<<(std::ostream& os, const CaseCase& c) { return os << c.name; }
};

class EqualsIgnoringCase : public testing::TestWithParam<CaseCase> {};

// Both argument orders are tried, since equality must not depend on which text comes first.
TEST_P(EqualsIgnoringCase, ComparesAsciiLettersInOneCase) {
  EXPECT_EQ(mevhelp::utils::equals_ignoring_case(GetParam().a, GetParam().b), GetParam().equal);
  EXPECT_EQ(mevhelp::utils::equals_ignoring_case(GetParam().b, GetParam().a), GetParam().equal);
}

// Upper and lower case letters differ only in bit 0x20, but so do '@' and '`', '[' and '{', and
// the second bytes of É and é (0x89 and 0xA9). Folding that bit without checking for a letter
// would make these pairs equal. EmbeddedNul differs in case after the NUL, so the comparison has
// to go on past it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EqualsIgnoringCase,
    testing::Values(
        CaseCase{"BothEmpty", "", "", true}, CaseCase{"EmptyAndWord", "", "true", false},
        CaseCase{"Same", "true", "true", true}, CaseCase{"Mixed", "tRuE", "TrUe", true},
        CaseCase{"WholeAlphabet", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", true},
        CaseCase{"TrailingBlank", "true ", "true", false}, CaseCase{"Prefix", "tru", "true", false},
        CaseCase{"NeighboursOfTheLetters", "@[`{", "@[`{", true},
        CaseCase{"AtIsNotBacktick", "@", "`", false},
        CaseCase{"BracketIsNotBrace", "[", "{", false},
        CaseCase{"NonAsciiLettersKeepTheirCase", "\xC3\x89", "\xC3\xA9", false},
        CaseCase{"EmbeddedNul", std::string("a\0b", 3), std::string("A\0B", 3), true},
        CaseCase{"DashNotUnderscore", "X-MS", "x_ms", false}),
    [](const testing::TestParamInfo<CaseCase>& info) { return info.param.name; });

}  // namespace
