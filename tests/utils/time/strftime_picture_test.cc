/*
 * Checks the translation of strftime formats into time pictures, with one format and its expected
 * picture per row.
 */
#include "utils/time/strftime_picture.h"

#include <gtest/gtest.h>

namespace {

struct StrftimeCase {
  const char* format;
  const wchar_t* picture;
};

std::ostream& operator<<(std::ostream& os, const StrftimeCase& c) { return os << c.format; }

class TimePictureFromStrftimeTest : public testing::TestWithParam<StrftimeCase> {};

TEST_P(TimePictureFromStrftimeTest, TurnsConversionsIntoElements) {
  EXPECT_EQ(mevhelp::utils::time_picture_from_strftime(GetParam().format), GetParam().picture);
}

// A minus flag removes padding, so %-H gives H, while %_H and %02M keep two letters. %Z vanishes
// together with the space after it. Literal text with letters such as h is quoted and its
// apostrophes doubled, whereas punctuation, a percent sign and 時 stay bare.
INSTANTIATE_TEST_SUITE_P(
    Formats, TimePictureFromStrftimeTest,
    testing::Values(StrftimeCase{"%H:%M:%S", L"HH:mm:ss"}, StrftimeCase{"%T", L"HH:mm:ss"},
                    StrftimeCase{"%r", L"hh:mm:ss tt"}, StrftimeCase{"%I:%M:%S %p", L"hh:mm:ss tt"},
                    StrftimeCase{"%l:%M %P", L"h:mm tt"}, StrftimeCase{"%k.%M", L"H.mm"},
                    StrftimeCase{"%-I:%M %p", L"h:mm tt"}, StrftimeCase{"%-H:%M", L"H:mm"},
                    StrftimeCase{"%_H:%02M", L"HH:mm"}, StrftimeCase{"%OH:%EM", L"HH:mm"},
                    StrftimeCase{"%Z %I:%M:%S %p", L"hh:mm:ss tt"},
                    StrftimeCase{"%H h %M", L"HH' h 'mm"}, StrftimeCase{"%H%%", L"HH%"},
                    StrftimeCase{"it's %H", L"'it''s 'HH"},
                    StrftimeCase{"%H時%M分%S秒", L"HH時mm分ss秒"}));

}  // namespace
