#include <cstddef>
#include <string>
#include <string_view>

#include "mevhelp/keystore.h"

namespace {

constexpr std::size_t kLineWidth = 64;

// The next line of `text` from `*pos`, without its "\n" (which is consumed); the rest of the
// text when no "\n" follows, and empty once the text is used up.
std::string_view next_line(std::string_view text, std::size_t* pos) {
  if (*pos >= text.size()) return {};
  const std::size_t end = text.find('\n', *pos);
  const std::size_t stop = end == std::string_view::npos ? text.size() : end;
  const std::string_view line = text.substr(*pos, stop - *pos);
  *pos = end == std::string_view::npos ? text.size() : end + 1;
  return line;
}

}  // namespace

std::string CertInsertLF(const std::string& pemText) {
  if (pemText.size() <= kLineWidth) return pemText;

  std::size_t pos = 0;
  const std::string_view header = next_line(pemText, &pos);
  const std::string_view body = next_line(pemText, &pos);
  const std::string_view footer = next_line(pemText, &pos);

  std::string result;
  result.reserve(header.size() + body.size() + body.size() / kLineWidth + footer.size() + 2);
  result.append(header).push_back('\n');
  // A piece starts only below the body's length minus one: a lone last character (a trailing
  // "\r" in a Base64 body) does not open a piece of its own.
  for (std::size_t start = 0; start + 1 < body.size(); start += kLineWidth) {
    result.append(body.substr(start, kLineWidth)).push_back('\n');
  }
  result.append(footer);
  return result;
}
