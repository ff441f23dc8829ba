// What every command of the mevhelp tool shares: exit codes, the argument cursor and JSON
// output (input.h reads the inputs).
#ifndef MEVHELP_TOOLS_MEVHELP_CLI_H_
#define MEVHELP_TOOLS_MEVHELP_CLI_H_

#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mevhelp_tool {

// Exit codes that scripts can rely on; --help states them.
enum ExitCode : int {
  kExitOk = 0,
  kExitBadInput = 2,      // the input was rejected (bad XML, time text, no version, too large)
  kExitUsage = 64,        // unknown command, kind or option; missing or extra argument
  kExitNoInput = 66,      // the input cannot be opened or read (also a closed standard input)
  kExitSoftware = 70,     // an unexpected failure inside the tool
  kExitCannotWrite = 74,  // the output could not be written
};

// Thrown for a command line that does not fit the command: main prints the message and a
// pointer to the command's help, then exits with kExitUsage.
class UsageError : public std::runtime_error {
 public:
  UsageError(std::string command, const std::string& message)
      : std::runtime_error(message), command_(std::move(command)) {}
  const std::string& command() const { return command_; }

 private:
  std::string command_;
};

// The arguments of one command, read front to back. Options may stand anywhere before "--";
// "--name=value" and "--name value" are the same; "-" alone is an operand (standard input).
class Args {
 public:
  Args(std::string command, std::vector<std::string> args)
      : command_(std::move(command)), args_(std::move(args)) {}

  const std::string& command() const { return command_; }
  bool done() const { return next_ >= args_.size(); }

  // True when the next argument is an option (and options have not been ended by "--").
  bool at_option() const;
  // Takes the next argument as an option name ("--prefix=x" gives "--prefix", keeping "x" for
  // value()).
  std::string take_option();
  // The value of the option just taken: its "=value" part, else the next argument.
  std::string value(const std::string& option);
  // Takes the next operand.
  std::string take_operand();
  // Refuses an option that takes no value but was given one ("--help=x").
  void no_value(const std::string& option);

  [[noreturn]] void fail(const std::string& message) const { throw UsageError(command_, message); }

 private:
  std::string command_;
  std::vector<std::string> args_;
  std::size_t next_ = 0;
  bool options_ended_ = false;
  std::optional<std::string> inline_value_;
};

// One operand of a command line. A required operand that is not given fails the command line
// with "<name> is missing".
struct Operand {
  const char* name;
  std::string* value;
  bool required;
};

// Reads a command's whole command line. Every option but "--", "--help" and "-h" goes to
// `on_option`, which reads the option's value from `args` if it takes one and returns false
// for an option it does not know; the operands fill `operands` in order. Returns false after
// printing `help` for --help; fails on an unknown option, an extra operand or a missing
// required one.
bool read_command_line(Args& args, const char* help,
                       const std::function<bool(const std::string& option)>& on_option,
                       std::initializer_list<Operand> operands);

// The command line of a command that takes one flag and one operand, such as
// "version [--raw] FILE": sets `flag_set` when `flag` is given and `operand` to the operand.
// Returns false after printing `help` for --help; fails on anything else.
bool read_flag_and_operand(Args& args, const std::string& flag, const char* help,
                           const std::string& operand_name, bool& flag_set, std::string& operand);

// Writes `value` to standard output, indented, followed by a line break. Texts that are not
// valid UTF-8 are written with U+FFFD in place of the bad bytes.
void print_json(const nlohmann::ordered_json& value);

// Prints "mevhelp: <message>" on standard error.
void print_error(std::string_view message);

}  // namespace mevhelp_tool

#endif  // MEVHELP_TOOLS_MEVHELP_CLI_H_
