// mevhelp base64 encode|decode [--max-input SIZE] [FILE|-]: standard input to standard output
// through the library's codec.
#include <climits>
#include <iostream>
#include <string>
#include <vector>

#include "mevhelp/base64.h"
#include "tools/mevhelp/commands.h"

namespace mevhelp_tool {

const char kBase64Help[] = R"(usage: mevhelp base64 encode|decode [--max-input SIZE] [FILE|-]

Runs the library's Base64 codec (standard alphabet, '=' padding) on FILE or standard input
and writes the result to standard output.

encode   writes the Base64 text on one line, followed by a line break
decode   decodes the text as the library does: one line break at the very end is dropped,
         every other byte counts, so a byte outside the alphabet (a blank, an inner line
         break) decodes as the value 0 and shifts the grouping of what follows, and
         characters after the last whole group of four are ignored; writes the bytes as
         they are

--max-input SIZE
         the largest input read, in bytes or with K, M or G (KiB, MiB, GiB); default 64M

Exit status: 0 done; 2 an input larger than the limit; 64 usage; 66 FILE or standard input
cannot be read.
)";

namespace {

// The codec works on int lengths: large inputs go through in slices of whole groups.
constexpr std::size_t kEncodeSlice = std::size_t{3} << 20;
// A multiple of 4, as kEncodeSlice is a multiple of 3: 3145728 bytes encode to 4194304 characters,
// and no group straddles two slices.
constexpr std::size_t kDecodeSlice = std::size_t{4} << 20;

// Joins the encoded slices. Only the last slice can have a length that 3 does not divide, so
// padding can appear at the very end and nowhere in between; empty data skips the loop and gives
// an empty text.
std::string encode(std::string& data) {
  std::string text;
  std::vector<char> out;
  for (std::size_t at = 0; at < data.size(); at += kEncodeSlice) {
    const int len = static_cast<int>(std::min(kEncodeSlice, data.size() - at));
    const int size = xbase64_calc_encode_buf_size(data.data() + at, len);
    out.resize(static_cast<std::size_t>(size));
    const int written = xbase64_encode(data.data() + at, len, out.data(), size);
    text.append(out.data(), static_cast<std::size_t>(written));
  }
  return text;
}

std::string decode(std::string& text) {
  // The two-character ending is tested first because it also ends in a line feed: the other order
  // would leave the carriage return behind as a character to decode.
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with("\n")) {
    text.pop_back();
  }
  helper_xbase64_init_decode_table();
  std::string bytes;
  std::vector<char> out;
  // The test adds to the offset instead of subtracting from the size, which is unsigned and would
  // wrap for a text under 4 characters.
  for (std::size_t at = 0; at + 4 <= text.size(); at += kDecodeSlice) {
    const int len = static_cast<int>(std::min(kDecodeSlice, text.size() - at));
    // Dividing first rounds down to whole groups: 10 characters give 10 / 4 * 3 = 6 bytes.
    const int size = len / 4 * 3;
    out.resize(static_cast<std::size_t>(size));
    const int written = xbase64_decode(text.data() + at, len, out.data(), size);
    bytes.append(out.data(), static_cast<std::size_t>(written));
  }
  return bytes;
}

}  // namespace

int run_base64(Args& args) {
  std::string direction;
  std::string file;
  InputLimit limit;
  const auto on_option = [&](const std::string& option) { return limit.take(args, option); };
  if (!read_command_line(args, kBase64Help, on_option,
                         {{"encode or decode", &direction, true}, {"FILE", &file, false}})) {
    return kExitOk;
  }
  // Checked before read_input, so a wrong word is reported without waiting for standard input.
  if (direction != "encode" && direction != "decode") {
    args.fail("expected encode or decode, not " + direction);
  }
  std::string input = read_input(file, limit.bytes);
  if (direction == "encode") {
    std::cout << encode(input) << '\n';
  } else {
    // No line break is added here, as it would become part of the decoded bytes.
    std::cout << decode(input);
  }
  return kExitOk;
}

}  // namespace mevhelp_tool
