// CertInsertLF: re-wrapping the body line of a three-line certificate text at 64 characters.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "mevhelp/keystore.h"

namespace {

const std::string kHeader = "-----BEGIN CERTIFICATE-----";
const std::string kFooter = "-----END CERTIFICATE-----";

// A Base64-like body of `n` characters that shows where each character came from.
std::string body(std::size_t n) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(alphabet[i % alphabet.size()]);
  return out;
}

std::string three_lines(const std::string& b) { return kHeader + "\n" + b + "\n" + kFooter + "\n"; }

struct WrapCase {
  const char* name;
  std::string input;
  std::string expected;
};

std::ostream& operator<<(std::ostream& out, const WrapCase& c) { return out << c.name; }

class CertInsertLFTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(CertInsertLFTest, Wraps) { EXPECT_EQ(CertInsertLF(GetParam().input), GetParam().expected); }

const std::string b128 = body(128);
const std::string b100 = body(100);

INSTANTIATE_TEST_SUITE_P(
    Lengths, CertInsertLFTest,
    ::testing::Values(
        WrapCase{"Empty", "", ""},
        WrapCase{"SixtyFourCharactersUnchanged", std::string(30, 'a') + "\n" + std::string(33, 'b'),
                 std::string(30, 'a') + "\n" + std::string(33, 'b')},
        WrapCase{"SixtyFourWithLineEndsUnchanged", "H\n" + body(60) + "\nF",
                 "H\n" + body(60) + "\nF"},
        WrapCase{"Body64OneLine", three_lines(body(64)),
                 kHeader + "\n" + body(64) + "\n" + kFooter},
        WrapCase{"Body100", three_lines(b100),
                 kHeader + "\n" + b100.substr(0, 64) + "\n" + b100.substr(64) + "\n" + kFooter},
        WrapCase{"Body128TwoLines", three_lines(b128),
                 kHeader + "\n" + b128.substr(0, 64) + "\n" + b128.substr(64) + "\n" + kFooter},
        WrapCase{"Body129DropsTheLastCharacter", three_lines(b128 + "X"),
                 kHeader + "\n" + b128.substr(0, 64) + "\n" + b128.substr(64) + "\n" + kFooter},
        WrapCase{"Body65DropsTheLastCharacter", three_lines(body(65)),
                 kHeader + "\n" + body(64) + "\n" + kFooter},
        WrapCase{"Body130KeepsTwoCharactersOnTheLastLine", three_lines(b128 + "XY"),
                 kHeader + "\n" + b128.substr(0, 64) + "\n" + b128.substr(64) + "\nXY\n" + kFooter},
        WrapCase{"TrailingReturnAloneIsDropped", three_lines(b128 + "\r"),
                 kHeader + "\n" + b128.substr(0, 64) + "\n" + b128.substr(64) + "\n" + kFooter},
        WrapCase{"TrailingReturnInsideAPieceStays", three_lines(b100 + "\r"),
                 kHeader + "\n" + b100.substr(0, 64) + "\n" + b100.substr(64) + "\r\n" + kFooter},
        WrapCase{"OneCharacterBodyGivesNoPiece", three_lines("Q") + std::string(40, ' '),
                 kHeader + "\n" + kFooter},
        WrapCase{"EmptyBodyGivesNoPiece", kHeader + "\n\n" + kFooter + "\n" + std::string(20, '-'),
                 kHeader + "\n" + kFooter},
        WrapCase{"OneLongLineBecomesTheHeader", body(100), body(100) + "\n"},
        WrapCase{"NoFooterLine", kHeader + "\n" + b100,
                 kHeader + "\n" + b100.substr(0, 64) + "\n" + b100.substr(64) + "\n"},
        WrapCase{"TextAfterTheFooterIsDropped", three_lines(b100) + "trailing junk\nmore\n",
                 kHeader + "\n" + b100.substr(0, 64) + "\n" + b100.substr(64) + "\n" + kFooter},
        WrapCase{"FooterWithoutLineEnd", kHeader + "\n" + b100 + "\n" + kFooter,
                 kHeader + "\n" + b100.substr(0, 64) + "\n" + b100.substr(64) + "\n" + kFooter},
        WrapCase{"CarriageReturnLinesKeepTheirReturns",
                 kHeader + "\r\n" + b128 + "\r\n" + kFooter + "\r\n",
                 kHeader + "\r\n" + b128.substr(0, 64) + "\n" + b128.substr(64) + "\n" + kFooter +
                     "\r"}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

}  // namespace
