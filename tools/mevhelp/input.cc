/*
 * Reads a command's input into memory, at most one byte past a limit, and turns failures into
 * exceptions whose messages name the input. A command first lets InputLimit parse its option, then
 * passes the resulting byte count to read_input, which takes standard input or opens a file and
 * hands the stream to one shared read loop. For a regular file the size on disk serves as an early
 * refusal and a memory hint, while the count made during reading is what enforces the limit.
 */
#include "tools/mevhelp/input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

namespace mevhelp_tool {
namespace {

constexpr std::size_t kReadChunk = std::size_t{64} << 10;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// ": <the system's reason>" for the errno of a failed call, or nothing when it set none.
std::string reason(int error) { return error == 0 ? "" : std::string(": ") + std::strerror(error); }

[[noreturn]] void refuse_size(const std::string& file, std::size_t limit) {
  throw InputTooLarge(input_name(file) + " is larger than the input limit of " + size_text(limit) +
                      "; --max-input raises it");
}

// Reads `in` to its end, or to one byte past `limit`.
std::string read_all(std::FILE* in, const std::string& file, std::size_t limit,
                     std::size_t expected) {
  std::string content;
  // Each round grows the buffer before it reads, so the extra chunk leaves room for the last,
  // short read without a reallocation.
  if (expected != 0) content.reserve(expected + kReadChunk);
  for (;;) {
    // Cannot wrap: content that has passed the limit has already thrown at the end of the round
    // before.
    const std::size_t room = limit - content.size();
    // One byte past the limit tells an input of exactly `limit` bytes from a longer one.
    const std::size_t want = room >= kReadChunk ? kReadChunk : room + 1;
    const std::size_t had = content.size();
    content.resize(had + want);
    errno = 0;
    const std::size_t got = std::fread(content.data() + had, 1, want, in);
    content.resize(had + got);
    if (got < want) {
      if (!std::ferror(in)) return content;
      if (errno == EBADF) throw InputError(input_name(file) + " is closed");
      throw InputError("cannot read " + input_name(file) + reason(errno));
    }
    if (content.size() > limit) refuse_size(file, limit);
  }
}

}  // namespace

bool InputLimit::take(Args& args, const std::string& option) {
  if (option != "--max-input") return false;
  const std::string text = args.value(option);
  std::size_t digits = 0;
  std::size_t value = 0;
  bool overflow = false;
  for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
    const std::size_t digit = static_cast<std::size_t>(text[digits] - '0');
    // Tests value * 10 + digit > max without computing it. The loop runs on after an overflow so
    // that the suffix is still found.
    if (value > (std::numeric_limits<std::size_t>::max() - digit) / 10) overflow = true;
    value = value * 10 + digit;
  }
  const std::string suffix = text.substr(digits);
  int shift = -1;
  if (suffix.empty()) shift = 0;
  if (suffix == "K" || suffix == "k") shift = 10;
  if (suffix == "M" || suffix == "m") shift = 20;
  if (suffix == "G" || suffix == "g") shift = 30;
  if (digits == 0 || shift < 0) {
    args.fail("--max-input takes a number of bytes, optionally followed by K, M or G, not \"" +
              text + "\"");
  }
  // Checked before shifting, which would drop high bits silently: with a 64-bit size_t the largest
  // G value is 2^34 - 1.
  if (overflow || value > (std::numeric_limits<std::size_t>::max() >> shift)) {
    args.fail("--max-input " + text + " is more than this system can hold");
  }
  bytes = value << shift;
  return true;
}

std::string input_name(const std::string& file) {
  return file.empty() || file == "-" ? "standard input" : file;
}

std::string size_text(std::size_t bytes) {
  constexpr const char* kUnits[] = {"GiB", "MiB", "KiB"};
  constexpr int kShifts[] = {30, 20, 10};
  for (int i = 0; i < 3; ++i) {
    const std::size_t unit = std::size_t{1} << kShifts[i];
    // The largest unit that divides the count exactly wins, so 1.5 GiB reads "1536 MiB". Zero
    // would divide by every unit; it is excluded and reads "0 bytes".
    if (bytes != 0 && bytes % unit == 0) return std::to_string(bytes / unit) + " " + kUnits[i];
  }
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

void check_readable(const std::string& file) {
  std::error_code ec;
  // Tested on its own because opening a folder for reading succeeds on some systems and fails only
  // at the first read.
  if (std::filesystem::is_directory(file, ec)) {
    throw InputError("cannot read " + file + ": it is a folder");
  }
  if (!std::ifstream(file, std::ios::binary)) throw InputError("cannot open " + file);
}

std::string read_input(const std::string& file, std::size_t limit) {
  if (file.empty() || file == "-") return read_all(stdin, file, limit, 0);
  check_readable(file);
  // A regular file says its size: one beyond the limit is refused before it is read.
  std::error_code ec;
  std::size_t expected = 0;
  if (std::filesystem::is_regular_file(file, ec)) {
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > limit) refuse_size(file, limit);
    // A failed size query leaves expected at 0: reading goes on without the hint, and read_all
    // still applies the limit.
    if (!ec) expected = static_cast<std::size_t>(size);
  }
  errno = 0;
  const FilePtr in(std::fopen(file.c_str(), "rb"));
  if (!in) throw InputError("cannot open " + file + reason(errno));
  return read_all(in.get(), file, limit, expected);
}

}  // namespace mevhelp_tool
