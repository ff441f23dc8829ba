// Reading a command's input (a file, or standard input) into memory, within a limit.
//
// Inputs come from outside and may be anything: a device that never ends (/dev/zero), a file
// that cannot be read, a closed standard input. Each of these ends the command with a clear
// message rather than a hang, unbounded memory or an empty document:
//
//   InputLimit limit;                                  // --max-input, default 64 MiB
//   ... limit.take(args, option) in the command's option reader ...
//   const std::string document = read_input(file, limit.bytes);
#ifndef MEVHELP_TOOLS_MEVHELP_INPUT_H_
#define MEVHELP_TOOLS_MEVHELP_INPUT_H_

#include <cstddef>
#include <stdexcept>
#include <string>

#include "tools/mevhelp/cli.h"

namespace mevhelp_tool {

// The most bytes a command reads unless --max-input says otherwise. A directory listing of
// over 150,000 users fits; parsing and printing a listing takes about 18 times its size in
// memory, so more is a deliberate choice, and a runaway input is refused early.
inline constexpr std::size_t kDefaultInputLimit = std::size_t{64} << 20;

// Thrown when an input cannot be opened or read (also a closed standard input): main prints
// the message and exits with kExitNoInput.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown when an input holds more bytes than the limit: main prints the message and exits
// with kExitBadInput.
class InputTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The --max-input option of a command that reads an input.
struct InputLimit {
  std::size_t bytes = kDefaultInputLimit;
  // When `option` is "--max-input", reads its value (a number of bytes, optionally followed
  // by K, M or G for KiB, MiB or GiB) and returns true; a value of another form fails the
  // command line. Returns false for every other option.
  bool take(Args& args, const std::string& option);
};

// The whole content of `file`, or of standard input when `file` is "-" or empty. Throws
// InputError naming the input (and the system's reason) when it cannot be read, InputTooLarge
// when it holds more than `limit` bytes; never reads more than `limit` + 1 bytes.
std::string read_input(const std::string& file, std::size_t limit);
// Throws InputError naming `file` when it cannot be opened for reading (or is a folder).
void check_readable(const std::string& file);
// The name an input goes by in messages: "standard input" or the file's name.
std::string input_name(const std::string& file);
// `bytes` for people: "64 MiB", "3 KiB", "1500 bytes".
std::string size_text(std::size_t bytes);

}  // namespace mevhelp_tool

#endif  // MEVHELP_TOOLS_MEVHELP_INPUT_H_
