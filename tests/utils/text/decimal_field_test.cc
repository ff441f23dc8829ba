// Reading decimal numbers as the C runtime does: blanks, sign, digits up to the first
// non-digit, saturation at the int range, and the 16-bit field kept from the value.
#include "utils/text/decimal_field.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>

namespace {

// Holds the full int expected from the text; the 16-bit expectation is worked out from it in the
// test, so a row needs no second number.
struct DecimalCase {
  const char* name;
  std::string text;
  int value;
  friend std::ostream& operator<<(std::ostream& os, const DecimalCase& c) { return os << c.name; }
};

class DecimalValue : public testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalValue, ReadsTheLeadingIntegerAndItsLow16Bits) {
  EXPECT_EQ(mevhelp::utils::decimal_value(GetParam().text), GetParam().value);
  // The cast to unsigned gives negative values a defined bit pattern before masking. So 99999
  // leaves 34463, -17 leaves 65519, INT_MAX leaves 65535 and INT_MIN leaves 0.
  EXPECT_EQ(mevhelp::utils::decimal_field(GetParam().text),
            static_cast<std::uint16_t>(static_cast<unsigned>(GetParam().value) & 0xFFFFu));
}

// Text without a digit where one is needed gives 0, as with "-", "+-3" and "- 3": one sign is
// allowed, and the digits must follow it directly. Values one past either limit clamp to that
// limit. ZerosBeforeMax has more digits than INT_MAX but equals it, so overflow has to be judged
// by value and not by length. In NulStops the explicit length keeps the 9 after the NUL, which
// must not be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalValue,
    testing::Values(DecimalCase{"Empty", "", 0}, DecimalCase{"Year", "2013", 2013},
                    DecimalCase{"LeadingZeros", "000123", 123},
                    DecimalCase{"LeadingBlanks", " \t\n\v\f\r12", 12}, DecimalCase{"Plus", "+7", 7},
                    DecimalCase{"Minus", "-17", -17}, DecimalCase{"StopsAtNonDigit", "12ab3", 12},
                    DecimalCase{"TrailingBlank", "5 ", 5}, DecimalCase{"LetterFirst", "x1", 0},
                    DecimalCase{"SignOnly", "-", 0}, DecimalCase{"TwoSigns", "+-3", 0},
                    DecimalCase{"BlankAfterSign", "- 3", 0},
                    DecimalCase{"Beyond16Bits", "99999", 99999},
                    DecimalCase{"NulStops",
                                std::string("9\0"
                                            "9",
                                            3),
                                9},
                    DecimalCase{"Max", "2147483647", INT_MAX},
                    DecimalCase{"Min", "-2147483648", INT_MIN},
                    DecimalCase{"JustAboveMax", "2147483648", INT_MAX},
                    DecimalCase{"JustBelowMin", "-2147483649", INT_MIN},
                    DecimalCase{"Huge", "99999999999999999999999999999", INT_MAX},
                    DecimalCase{"HugeNegative", "-99999999999999999999999999999", INT_MIN},
                    DecimalCase{"ZerosBeforeMax", "0000000000002147483647", INT_MAX},
                    DecimalCase{"NonAsciiDigitLike", "\xD9\xA3", 0}),
    [](const testing::TestParamInfo<DecimalCase>& info) { return info.param.name; });

}  // namespace
