/*
 * Checks a decimal text reader and its 16-bit companion against one table of texts. Each row goes
 * through both functions, so a single expected int also fixes the field value, which is that int's
 * low 16 bits.
 */
#include "utils/text/decimal_field.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "utils/time/time_env.h"

namespace {

struct DecimalCase {
  std::string text;
  int value;
};

std::ostream& operator<<(std::ostream& os, const DecimalCase& c) {
  return os << '"' << time_test::escaped(c.text) << '"';
}

class DecimalValueTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalValueTest, ReadsLikeTheRuntime) {
  EXPECT_EQ(mevhelp::utils::decimal_value(GetParam().text), GetParam().value);
  // The mask mirrors the wrap into a 16-bit field: 99999 must give 34463, -5 gives 65531 and
  // INT_MIN gives 0.
  EXPECT_EQ(mevhelp::utils::decimal_field(GetParam().text),
            static_cast<std::uint16_t>(static_cast<unsigned>(GetParam().value) & 0xFFFF));
}

// Overflow clamps to the int limits, and reading stops at the first non-digit, the embedded NUL
// included. That literal is split because \02 would be one octal escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalValueTest,
    testing::Values(DecimalCase{"2013", 2013}, DecimalCase{"07", 7}, DecimalCase{"", 0},
                    DecimalCase{"x1", 0}, DecimalCase{"1x", 1}, DecimalCase{" \t\n\v\f\r12", 12},
                    DecimalCase{"+5", 5}, DecimalCase{"-5", -5}, DecimalCase{"--5", 0},
                    DecimalCase{"+ 5", 0}, DecimalCase{"- ", 0}, DecimalCase{"99999", 99999},
                    DecimalCase{"2147483647", INT_MAX}, DecimalCase{"2147483648", INT_MAX},
                    DecimalCase{"99999999999999999999999", INT_MAX},
                    DecimalCase{"-2147483648", INT_MIN}, DecimalCase{"-2147483649", INT_MIN},
                    DecimalCase{"-99999999999999999999999", INT_MIN},
                    DecimalCase{std::string("1\0"
                                            "2",
                                            3),
                                1}));

}  // namespace
