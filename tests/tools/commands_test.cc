// mevhelp help, base64, xmpp-time and version, run as a process.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/binary_builders.h"
#include "support/temp_folder.h"
#include "tools/tool_runner.h"

namespace {

using nlohmann::json;
using tool_test::run_tool;

// --- help ---

struct HelpCase {
  std::vector<std::string> args;
  const char* usage_line;  // how the printed help starts
  // GoogleTest prints a failing case's parameter through this operator; without it the struct
  // would show as raw bytes.
  friend std::ostream& operator<<(std::ostream& out, const HelpCase& c) {
    return out << c.usage_line;
  }
};

class ToolHelpTest : public ::testing::TestWithParam<HelpCase> {};

// Help that was asked for is a success: status 0, text on standard output and nothing on standard
// error. The usage line is compared as a prefix, which is enough to tell the general help ("usage:
// mevhelp COMMAND") from a command's own.
TEST_P(ToolHelpTest, PrintsUsageAndExitCodes) {
  const tool_test::Run run = run_tool(GetParam().args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.starts_with(GetParam().usage_line)) << run.out;
  EXPECT_NE(run.out.find("Exit status"), std::string::npos) << run.out;
  // Matches "64" anywhere in the text. ListsEveryExitStatus is stricter about the layout, but
  // looks at the general help only.
  EXPECT_NE(run.out.find("64"), std::string::npos) << run.out;
}

// No name generator is given, so the cases are numbered by position, and a row inserted in the
// middle renumbers those after it. The rows cover both ways to a command's help: "help parse" and
// "parse --help" must start alike.
INSTANTIATE_TEST_SUITE_P(
    Commands, ToolHelpTest,
    ::testing::Values(HelpCase{{"--help"}, "usage: mevhelp COMMAND"},
                      HelpCase{{"-h"}, "usage: mevhelp COMMAND"},
                      HelpCase{{"help"}, "usage: mevhelp COMMAND"},
                      HelpCase{{"help", "parse"}, "usage: mevhelp parse KIND"},
                      HelpCase{{"help", "--help"}, "usage: mevhelp help"},
                      HelpCase{{"help", "help"}, "usage: mevhelp help"},
                      HelpCase{{"parse", "--help"}, "usage: mevhelp parse KIND"},
                      HelpCase{{"parse", "login", "--help"}, "usage: mevhelp parse KIND"},
                      HelpCase{{"base64", "--help"}, "usage: mevhelp base64"},
                      HelpCase{{"xmpp-time", "-h"}, "usage: mevhelp xmpp-time"},
                      HelpCase{{"version", "--help"}, "usage: mevhelp version"}));

// A plain TEST may share the name ToolHelpTest with the parameterized suite, because the
// instantiated one is registered as Commands/ToolHelpTest.
TEST(ToolHelpTest, UnknownTopicIsAUsageError) {
  const tool_test::Run run = run_tool({"help", "frobnicate"});
  EXPECT_EQ(run.status, 64);
  EXPECT_NE(run.err.find("unknown command frobnicate"), std::string::npos) << run.err;
}

// Every exit status the tool can return is in its help.
TEST(ToolHelpTest, ListsEveryExitStatus) {
  const tool_test::Run run = run_tool({"--help"});
  // The line break, two spaces and trailing space tie each number to the start of its own line in
  // the list, so the 2 can't be found inside another number or in running text.
  for (const char* status : {"\n  0 ", "\n  2 ", "\n  64 ", "\n  66 ", "\n  70 ", "\n  74 "}) {
    EXPECT_NE(run.out.find(status), std::string::npos) << status;
  }
}

// --- base64 ---

struct Base64Case {
  // Becomes the test's name through the generator below, so it must be unique and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;
  // An empty string is different from none: encoding empty input succeeds and prints just a line
  // break, while closed standard input ends with 66.
  std::optional<std::string> input;  // none: standard input closed
  int status;
  // The exact output, also on failure, where it must be empty. Values with zero bytes need the
  // constructor that takes a length, or they would end at the first zero.
  std::string out;
  friend std::ostream& operator<<(std::ostream& out, const Base64Case& c) { return out << c.name; }
};

// Decoding works on whole groups of four characters, after one final line break is dropped.
// "aGk\n" is thus left with three characters and gives nothing. In "aGk\nh" the inner line break
// takes the fourth place and counts as zero bits: 26, 6, 36, 0 make the bytes 'h', 'i', 0, and the
// lone "h" after them is dropped. Encoding adds a line break of its own, even to empty output.
const Base64Case kBase64Cases[] = {
    {"encode_nothing", {"base64", "encode"}, "", 0, "\n"},
    {"encode_one_byte", {"base64", "encode"}, "a", 0, "YQ==\n"},
    {"encode_two_bytes", {"base64", "encode"}, "hi", 0, "aGk=\n"},
    {"encode_three_bytes", {"base64", "encode"}, "hi!", 0, "aGkh\n"},
    {"encode_binary", {"base64", "encode", "-"}, std::string("\xff\x00\xfe", 3), 0, "/wD+\n"},
    {"decode", {"base64", "decode"}, "aGkh", 0, "hi!"},
    {"decode_drops_one_final_line_break", {"base64", "decode"}, "aGk\n", 0, ""},
    {"decode_drops_a_final_crlf", {"base64", "decode"}, "aGk=\r\n", 0, "hi"},
    {"decode_short_text_gives_nothing", {"base64", "decode"}, "aGk", 0, ""},
    {"decode_padded_group_mid_text", {"base64", "decode"}, "YQ==aGkh", 0, "ahi!"},
    {"decode_inner_line_break_counts", {"base64", "decode"}, "aGk\nh", 0, std::string("hi\0", 3)},
    {"decode_binary", {"base64", "decode"}, "/wD+", 0, std::string("\xff\x00\xfe", 3)},
    {"no_direction", {"base64"}, "", 64, ""},
    {"unknown_direction", {"base64", "encrypt"}, "", 64, ""},
    {"extra_operand", {"base64", "encode", "-", "x"}, "", 64, ""},
    {"unknown_option", {"base64", "encode", "--wrap=76"}, "", 64, ""},
    {"missing_file", {"base64", "decode", "/nonexistent/input"}, "", 66, ""},
    {"over_the_limit", {"base64", "encode", "--max-input=2"}, "hi!", 2, ""},
    {"at_the_limit", {"base64", "encode", "--max-input=3"}, "hi!", 0, "aGkh\n"},
    {"closed_stdin", {"base64", "encode"}, std::nullopt, 66, ""},
};

class ToolBase64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(ToolBase64Test, RunsTheCodec) {
  const Base64Case& c = GetParam();
  const tool_test::Run run = run_tool(c.args, c.input);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, c.out);
  if (c.status != 0) {
    EXPECT_NE(run.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolBase64Test, ::testing::ValuesIn(kBase64Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Inputs longer than the slices the tool feeds the codec come back whole.
TEST(ToolBase64RoundTripTest, LargeInputSurvivesEncodeThenDecode) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // 5,000,002 leaves a remainder of 1 when divided by 3, so the last group is a padded one.
  std::string data(5 * 1000 * 1000 + 2, '\0');
  for (char& c : data) c = static_cast<char>(random());
  const testing_files::TempFolder scratch;
  const std::string file = scratch.write("data", data);
  // Encoding reads a file and decoding reads standard input, so the large input passes through
  // both ways of reading.
  const tool_test::Run encoded = run_tool({"base64", "encode", file});
  ASSERT_EQ(encoded.status, 0) << encoded.err;
  // Four characters for every three bytes begun, plus the final line break: 1,666,668 groups make
  // 6,666,673 characters.
  ASSERT_EQ(encoded.out.size(), (data.size() + 2) / 3 * 4 + 1);
  const tool_test::Run decoded = run_tool({"base64", "decode"}, encoded.out);
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both multi-megabyte strings on a
  // mismatch.
  EXPECT_TRUE(decoded.out == data) << "decoded " << decoded.out.size() << " bytes";
}

// --- xmpp-time ---

struct TimeCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  // Must hold all six values when status is 0, since the test reads them by index; left empty for
  // refused input.
  std::vector<int> fields;  // wYear, wMonth, wDay, wHour, wMinute, wSecond when accepted
  friend std::ostream& operator<<(std::ostream& out, const TimeCase& c) { return out << c.name; }
};

// Text that is no accepted time gives 2, a command line that doesn't fit gives 64. After "--" the
// word "--local" is a text, hence 2. With --local, 10:20:30-05:00 becomes 15:20:30 in UTC; without
// it the offset is read and ignored.
const TimeCase kTimeCases[] = {
    {"current_form", {"xmpp-time", "2013-05-01T10:20:30Z"}, 0, {2013, 5, 1, 10, 20, 30}},
    {"legacy_form", {"xmpp-time", "20130501T10:20:30"}, 0, {2013, 5, 1, 10, 20, 30}},
    {"fraction_skipped", {"xmpp-time", "2013-05-01T10:20:30.456Z"}, 0, {2013, 5, 1, 10, 20, 30}},
    {"offset_not_applied", {"xmpp-time", "2013-05-01T10:20:30+02:00"}, 0, {2013, 5, 1, 10, 20, 30}},
    {"local_applies_offset",
     {"xmpp-time", "--local", "2013-05-01T10:20:30-05:00"},
     0,
     {2013, 5, 1, 15, 20, 30}},
    {"no_range_checks", {"xmpp-time", "2013-13-01T10:99:30Z"}, 0, {2013, 13, 1, 10, 99, 30}},
    {"no_designator", {"xmpp-time", "2013-05-01T10:20:30"}, 2, {}},
    {"lower_case_z", {"xmpp-time", "2013-05-01T10:20:30z"}, 2, {}},
    {"no_t", {"xmpp-time", "yesterday"}, 2, {}},
    {"empty_text", {"xmpp-time", ""}, 2, {}},
    {"option_after_end_of_options", {"xmpp-time", "--", "--local"}, 2, {}},
    {"no_text", {"xmpp-time"}, 64, {}},
    {"two_texts", {"xmpp-time", "2013-05-01T10:20:30Z", "x"}, 64, {}},
    {"local_with_a_value", {"xmpp-time", "--local=yes", "2013-05-01T10:20:30Z"}, 64, {}},
};

class ToolXmppTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ToolXmppTimeTest, PrintsTheFields) {
  const TimeCase& c = GetParam();
  // Pins the time zone, so that the --local case doesn't depend on the machine's own.
  const tool_test::Run run = run_tool(c.args, "", {"TZ=UTC"});
  // An assertion, not an expectation: after a wrong status the output may not be JSON to parse.
  ASSERT_EQ(run.status, c.status) << run.err;
  if (c.status != 0) {
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
    return;
  }
  // The weekday and milliseconds are expected as 0 whatever the input: 2013-05-01 was a Wednesday,
  // and the fraction .456 is dropped. Comparing whole objects also catches a missing or additional
  // key.
  const json expected = {{"wYear", c.fields[0]},   {"wMonth", c.fields[1]},
                         {"wDayOfWeek", 0},        {"wDay", c.fields[2]},
                         {"wHour", c.fields[3]},   {"wMinute", c.fields[4]},
                         {"wSecond", c.fields[5]}, {"wMilliseconds", 0}};
  EXPECT_EQ(run.json(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolXmppTimeTest, ::testing::ValuesIn(kTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- version ---

std::string pe_with_version(const std::u16string& version) {
  testing_bin::PeLayout layout;
  // The string table's key is this pair written as eight hex digits, 0x0409 then 0x04b0; change
  // both together.
  layout.translations = {{0x0409, 0x04b0}};
  layout.tables = {{u"040904b0", version}};
  const testing_bin::Bytes bytes = testing_bin::pe_file(layout);
  return {bytes.begin(), bytes.end()};
}

struct VersionCase {
  const char* name;
  std::vector<std::string> args;  // "@PE" stands for a PE file with "11, 7, 0, 12345"
  int status;
  std::string out;
  friend std::ostream& operator<<(std::ostream& out, const VersionCase& c) { return out << c.name; }
};

// Only the commas are replaced, so "11, 7, 0, 12345" keeps its spaces and prints as "11. 7. 0.
// 12345"; --raw leaves it untouched. A readable file without a version gives 2, one that can't be
// opened 66.
const VersionCase kVersionCases[] = {
    {"the_tool_itself", {"version", MEVHELP_TOOL}, 0, MEVHELP_EXPECTED_FILE_VERSION "\n"},
    {"the_library", {"version", MEVHELP_LIBRARY_FILE}, 0, MEVHELP_EXPECTED_FILE_VERSION "\n"},
    {"pe_commas_become_dots", {"version", "@PE"}, 0, "11. 7. 0. 12345\n"},
    {"pe_raw", {"version", "--raw", "@PE"}, 0, "11, 7, 0, 12345\n"},
    {"answer_has_no_version", {"version", tool_test::answer("login.xml")}, 2, ""},
    {"missing_file", {"version", "/nonexistent/file.dll"}, 66, ""},
    {"no_file", {"version"}, 64, ""},
    {"stdin_refused", {"version", "-"}, 64, ""},
};

class ToolVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ToolVersionTest, ReadsTheFileVersion) {
  const VersionCase& c = GetParam();
  const testing_files::TempFolder scratch;
  // A copy, because the parameter is const and the sample's path is known only once the scratch
  // folder exists.
  std::vector<std::string> args = c.args;
  for (std::string& arg : args) {
    if (arg == "@PE") arg = scratch.write("sample.dll", pe_with_version(u"11, 7, 0, 12345"));
  }
  const tool_test::Run run = run_tool(args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, c.out);
  if (c.status != 0) {
    EXPECT_NE(run.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ToolVersionTest, ::testing::ValuesIn(kVersionCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
