// mevhelp: a command-line tool for people who work on client modules of the library.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mevhelp/cli.h"
#include "tools/mevhelp/commands.h"
#include "tools/mevhelp/input.h"

namespace {

using namespace mevhelp_tool;

constexpr char kHelp[] = R"(usage: mevhelp COMMAND [ARGS...]
       mevhelp COMMAND --help
       mevhelp --help

A tool for people who work on client modules of the mevhelp library.

Commands:
  parse KIND [--prefix P] [--path P]... [--max-input SIZE] [FILE|-]
                            parse a saved web-API answer with the response class of KIND
                            and print every public field as JSON
  base64 encode|decode [--max-input SIZE] [FILE|-]
                            run the Base64 codec from standard input (or FILE) to
                            standard output
  xmpp-time [--local] TEXT  print the fields of an XMPP time text as JSON
  version [--raw] FILE      print the file version of a PE or ELF file
  help [COMMAND]            print this help, or a command's

Inputs: "-" or no FILE reads standard input. parse and base64 read at most 64 MiB;
--max-input SIZE (bytes, or a number followed by K, M or G) sets another limit.

Exit status, the same for every command:
  0    success
  2    bad input: the input was rejected (XML that is not well-formed, a time text the
       reader refuses, a file without a version text, an input larger than the limit)
  64   usage: unknown command, kind or option, a missing or extra argument
  66   the input cannot be opened or read (also a closed standard input)
  70   an unexpected failure inside the tool
  74   the output could not be written
)";

constexpr char kHelpHelp[] = R"(usage: mevhelp help [COMMAND]

Prints the tool's help, or the help of COMMAND ("mevhelp help parse" prints what
"mevhelp parse --help" prints).

Exit status: 0 printed; 64 usage (an unknown COMMAND, more than one COMMAND).
)";

// Declared ahead because kCommands needs its address, while its body searches kCommands through
// find_command.
int run_help(Args& args);

// One row serves both running a command and `mevhelp help NAME`. The value returned by `run`
// becomes the exit status unless writing the output fails.
struct Command {
  const char* name;
  int (*run)(Args&);
  const char* help;
};

constexpr Command kCommands[] = {
    {"parse", run_parse, kParseHelp},
    {"base64", run_base64, kBase64Help},
    {"xmpp-time", run_xmpp_time, kXmppTimeHelp},
    {"version", run_version, kVersionHelp},
    {"help", run_help, kHelpHelp},
};

// The match is exact and case-sensitive; null means there is no such command, and each caller
// turns that into a usage error.
const Command* find_command(std::string_view name) {
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

// An empty `command` points to the general help: "Try 'mevhelp --help'.", while "parse" gives "Try
// 'mevhelp parse --help'.".
int usage(const std::string& message, const std::string& command) {
  print_error(message);
  std::cerr << "Try 'mevhelp " << (command.empty() ? "" : command + " ") << "--help'.\n";
  return kExitUsage;
}

int run_help(Args& args) {
  std::string topic;
  // Returning false for each option tells the reader that this command has none of its own.
  const auto no_options = [](const std::string&) { return false; };
  if (!read_command_line(args, kHelpHelp, no_options, {{"COMMAND", &topic, false}})) {
    return kExitOk;
  }
  if (topic.empty()) {
    std::cout << kHelp;
    return kExitOk;
  }
  const Command* command = find_command(topic);
  // fail must not return, because the next line dereferences `command`.
  if (command == nullptr) args.fail("unknown command " + topic);
  std::cout << command->help;
  return kExitOk;
}

int run(const std::vector<std::string>& argv) {
  if (argv.empty()) return usage("a COMMAND is missing", "");
  const std::string& name = argv.front();
  std::vector<std::string> rest(argv.begin() + 1, argv.end());
  // Only a leading --help is handled here. In "parse --help" the first word is the command, so the
  // option stays in `rest` for the command to read.
  if (name == "--help" || name == "-h") {
    if (!rest.empty()) return usage("--help takes no arguments", "");
    std::cout << kHelp;
    return kExitOk;
  }
  const Command* command = find_command(name);
  if (command == nullptr) return usage("unknown command " + name, "");
  Args args(name, std::move(rest));
  try {
    // Bad arguments and unreadable input reach this point as exceptions, which lets commands give
    // up from nested calls. Exceptions of other types pass on to main, which reports them as
    // unexpected failures.
    return command->run(args);
  } catch (const UsageError& e) {
    return usage(std::string(name) + ": " + e.what(), e.command());
  } catch (const InputError& e) {
    print_error(e.what());
    return kExitNoInput;
  } catch (const InputTooLarge& e) {
    print_error(e.what());
    return kExitBadInput;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // This has to come before the first input or output. From here on the C++ streams and C stdio
  // buffer separately, so mixing printf with std::cout could put output out of order.
  std::ios::sync_with_stdio(false);
  int status = kExitSoftware;
  try {
    status = run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    print_error(std::string("unexpected failure: ") + e.what());
    return kExitSoftware;
  }
  // Buffered text may only meet a write error, such as a full disk, when it is flushed; testing
  // the stream before this could report success for lost output.
  std::cout.flush();
  if (!std::cout) {
    print_error("cannot write the output");
    // A failed write replaces whatever status the command returned.
    return kExitCannotWrite;
  }
  return status;
}
