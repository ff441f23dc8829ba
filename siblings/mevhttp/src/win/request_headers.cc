/*
 * Builds the one wide string of CR LF-ended header lines that WinHTTP is given with a request,
 * noting on the way which default headers the caller's own lines replace.
 */
#include "request_headers.h"

#include <string_view>

#include "ascii.h"
#include "wide_text.h"

namespace mevhttp::detail {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::wstring header_block(const std::vector<std::string>& lines, bool form_body) {
  std::string block;
  bool has_accept = false;
  bool has_type = false;
  for (std::string_view line : lines) {
    const std::size_t colon = line.find(':');
    std::string_view name = line.substr(0, colon);
    if (colon == std::string_view::npos) {
      // With no colon, name is still the whole line: "X-Empty;" goes out as "X-Empty:".
      if (line.empty() || line.back() != ';') continue;  // no header at all
      name.remove_suffix(1);
    }
    // Noted before the empty-value check below, so that a bare "Accept:" sends nothing and still
    // keeps the default away.
    has_accept = has_accept || equals_ignoring_case(name, "Accept");
    has_type = has_type || equals_ignoring_case(name, "Content-Type");
    if (colon == std::string_view::npos) {
      block.append(name).append(":\r\n");
      continue;
    }
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && is_space(value.front())) value.remove_prefix(1);
    if (value.empty()) continue;  // only keeps the default header away
    block.append(line).append("\r\n");
  }
  if (!has_accept) block.append("Accept: */*\r\n");
  if (form_body && !has_type) block.append("Content-Type: application/x-www-form-urlencoded\r\n");
  return widen(block);
}

}  // namespace mevhttp::detail
