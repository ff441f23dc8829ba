// mevhelp parse on bad input and bad command lines: the documented exit status, a message on
// standard error, and nothing on standard output.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/tool_runner.h"

namespace {

using tool_test::answer;
using tool_test::run_tool;

// "@FILE" in args stands for a scratch file holding `file_content`; "@FOLDER" for the scratch
// folder itself. A null `input` runs the tool with standard input closed.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  const char* file_content;
  std::optional<std::string> input;  // standard input
  int status;
  const char* err_part;  // a part of the message on standard error
  friend std::ostream& operator<<(std::ostream& out, const ErrorCase& c) { return out << c.name; }
};

const ErrorCase kCases[] = {
    // Input that is read but is not a well-formed document: 2, with the reader's message and
    // the line and column it names, said once.
    {"mismatched_tag",
     {"parse", "login", "@FILE"},
     "<zltapi>\n<response>\n</zltapi>\n",
     "",
     2,
     "bad.xml:3:3: not well-formed XML: mismatched tag\n"},
    {"empty_file",
     {"parse", "grant", "@FILE"},
     "",
     "",
     2,
     "bad.xml:1:1: not well-formed XML: no element found"},
    {"truncated_on_stdin",
     {"parse", "sites", "-"},
     nullptr,
     "<zltapi><return>",
     2,
     "standard input:1:17: not well-formed XML"},
    {"empty_stdin",
     {"parse", "minprofile"},
     nullptr,
     "",
     2,
     "standard input:1:1: not well-formed XML: no element found"},
    {"text_after_root",
     {"parse", "initial", "@FILE"},
     "<zltapi/>\n<zltapi/>",
     "",
     2,
     "bad.xml:2:1: not well-formed XML: junk after document element"},
    // Input over the limit: 2, whether the size is known before reading or only after.
    {"file_over_the_limit",
     {"parse", "login", "--max-input=8", "@FILE"},
     "<zltapi/>\n",
     "",
     2,
     "bad.xml is larger than the input limit of 8 bytes; --max-input raises it"},
    {"stdin_over_the_limit",
     {"parse", "login", "--max-input", "1k"},
     nullptr,
     "<zltapi>" + std::string(1024, ' ') + "</zltapi>",
     2,
     "standard input is larger than the input limit of 1 KiB"},
    {"endless_device", {"parse", "login", "/dev/zero"}, nullptr, "", 2, "limit of 64 MiB"},
    // Input that cannot be read: 66.
    {"closed_stdin", {"parse", "login"}, nullptr, std::nullopt, 66, "standard input is closed"},
    {"read_error",
     {"parse", "login", "/proc/self/mem"},
     nullptr,
     "",
     66,
     "cannot read /proc/self/mem: "},
    {"missing_file",
     {"parse", "login", "/nonexistent/answer.xml"},
     nullptr,
     "",
     66,
     "cannot open /nonexistent/answer.xml"},
    {"folder", {"parse", "login", "@FOLDER"}, nullptr, "", 66, "it is a folder"},
    // Command lines that do not fit: 64, pointing at the command's help.
    {"unknown_kind",
     {"parse", "logon", answer("login.xml")},
     nullptr,
     "",
     64,
     "unknown kind logon"},
    {"no_kind", {"parse"}, nullptr, "", 64, "KIND is missing"},
    {"prefix_on_a_fixed_kind",
     {"parse", "sites", "--prefix", "/zltapi/", answer("sites.xml")},
     nullptr,
     "",
     64,
     "sites takes no --prefix"},
    {"path_on_a_prefix_kind",
     {"parse", "initial", "--path", "x"},
     nullptr,
     "",
     64,
     "initial takes no --path"},
    {"prefix_without_value",
     {"parse", "initial", "--prefix"},
     nullptr,
     "",
     64,
     "--prefix needs a value"},
    {"relative_prefix",
     {"parse", "profile", "--prefix", "zltapi/return/"},
     nullptr,
     "",
     64,
     "--prefix must begin and end"},
    {"prefix_without_final_slash",
     {"parse", "profile", "--prefix=/zltapi/return"},
     nullptr,
     "",
     64,
     "--prefix must begin and end"},
    {"string_without_path",
     {"parse", "string", answer("login.xml")},
     nullptr,
     "",
     64,
     "exactly one --path"},
    {"string_with_two_paths",
     {"parse", "string", "--path", "a", "--path", "b"},
     nullptr,
     "",
     64,
     "exactly one --path"},
    {"empty_path", {"parse", "strings", "--path", ""}, nullptr, "", 64, "--path must not be empty"},
    {"unknown_option",
     {"parse", "login", "--verbose"},
     nullptr,
     "",
     64,
     "unknown option --verbose"},
    {"extra_operand",
     {"parse", "login", answer("login.xml"), "more.xml"},
     nullptr,
     "",
     64,
     "unexpected argument more.xml"},
    {"help_with_a_value", {"parse", "--help=yes"}, nullptr, "", 64, "--help takes no value"},
    {"limit_without_a_number",
     {"parse", "login", "--max-input", "M"},
     nullptr,
     "",
     64,
     "--max-input takes a number of bytes"},
    {"limit_with_an_unknown_unit",
     {"parse", "login", "--max-input=5T"},
     nullptr,
     "",
     64,
     "--max-input takes a number of bytes"},
    {"limit_beyond_the_system",
     {"parse", "login", "--max-input=99999999999999999999999"},
     nullptr,
     "",
     64,
     "is more than this system can hold"},
    {"unknown_command", {"pars", "login"}, nullptr, "", 64, "unknown command pars"},
    {"no_command", {}, nullptr, "", 64, "a COMMAND is missing"},
};

class ToolParseErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ToolParseErrorTest, ExitsWithTheDocumentedStatus) {
  const ErrorCase& c = GetParam();
  const testing_files::TempFolder scratch;
  std::vector<std::string> args = c.args;
  for (std::string& arg : args) {
    if (arg == "@FILE") arg = scratch.write("bad.xml", c.file_content);
    if (arg == "@FOLDER") arg = scratch.str();
  }
  const tool_test::Run run = run_tool(args, c.input);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(c.err_part), std::string::npos) << run.err;
  EXPECT_TRUE(run.err.starts_with("mevhelp: ")) << run.err;
  EXPECT_EQ(run.err.find("(line "), std::string::npos) << "position said twice: " << run.err;
  if (c.status == 64) {
    EXPECT_NE(run.err.find("--help'"), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(BadInput, ToolParseErrorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An input of exactly the limit is read; one byte more is refused, from a file (whose size is
// known before reading) and from standard input (whose size is not).
TEST(ToolInputLimitTest, TheLimitItselfIsAllowed) {
  const testing_files::TempFolder scratch;
  const std::string doc = "<zltapi><response><result>success</result></response></zltapi>\n";
  const std::string file = scratch.write("answer.xml", doc);
  for (const bool from_stdin : {false, true}) {
    for (const std::size_t limit : {doc.size(), doc.size() - 1}) {
      std::vector<std::string> args = {"parse", "login", "--max-input=" + std::to_string(limit)};
      if (!from_stdin) args.push_back(file);
      const tool_test::Run run = run_tool(args, from_stdin ? doc : "");
      SCOPED_TRACE((from_stdin ? "stdin, limit " : "file, limit ") + std::to_string(limit));
      EXPECT_EQ(run.status, limit == doc.size() ? 0 : 2) << run.err;
    }
  }
}

// Output that cannot be written is a failure, not a success.
TEST(ToolOutputTest, UnwritableOutputExitsWith74) {
  const tool_test::Run run =
      run_tool({"parse", "login", tool_test::answer("login.xml")}, "", {}, "/dev/full");
  EXPECT_EQ(run.status, 74);
  EXPECT_NE(run.err.find("cannot write the output"), std::string::npos) << run.err;
}

}  // namespace
