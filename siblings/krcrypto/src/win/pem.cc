/*
 * Reads and writes PEM text. read_pem walks the text line by line with one offset, `at`, which
 * next_line moves on; it finds a BEGIN line, skips headers, looks for the matching END line and
 * decodes what lies between. read_blocks filters its result by label. In the other direction
 * write_pem sizes one wiping buffer up front and fills it piece by piece with append.
 */
#include "pem.h"

#include <cstring>

#include "base64.h"

namespace krcrypto {
namespace {

constexpr std::string_view kDashes = "-----";
constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kEnd = "-----END ";
constexpr std::size_t kLineLength = 64;

// The next line of `text` from `at` without its line end and trailing blanks; moves `at` on.
std::string_view next_line(std::string_view text, std::size_t* at) {
  std::size_t end = text.find('\n', *at);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(*at, end - *at);
  *at = end < text.size() ? end + 1 : end;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return line;
}

// The label of a "-----BEGIN label-----" or "-----END label-----" line; nullopt otherwise.
std::optional<std::string_view> label_of(std::string_view line, std::string_view opening) {
  // The size test keeps the subtraction below from wrapping. An empty label is accepted here, as
  // in "-----BEGIN -----", where 11 and 5 characters make up the whole line of 16.
  if (!line.starts_with(opening) || !line.ends_with(kDashes) ||
      line.size() < opening.size() + kDashes.size()) {
    return std::nullopt;
  }
  return line.substr(opening.size(), line.size() - opening.size() - kDashes.size());
}

// Does not check bounds: the caller must have sized `out` for everything it appends.
void append(SecureBytes* out, std::size_t* used, std::string_view text) {
  std::memcpy(out->data() + *used, text.data(), text.size());
  *used += text.size();
}

}  // namespace

std::optional<std::vector<PemBlock>> read_pem(std::string_view text) {
  std::vector<PemBlock> blocks;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view line = next_line(text, &at);
    if (!line.starts_with(kBegin)) continue;  // explanatory text
    const std::optional<std::string_view> label = label_of(line, kBegin);
    if (!label) return std::nullopt;
    std::size_t body_start = at;
    // RFC 1421 headers: "Name: value" lines up to an empty line.
    bool headers = false;
    // The first line decides: Base64 has no colon, so a first line without one means there are no
    // headers and the body starts right after BEGIN. Otherwise lines are skipped up to the first
    // empty one, and the body starts after it. `peek` is separate from `at`, so looking ahead
    // consumes nothing.
    for (std::size_t peek = at; peek < text.size();) {
      const std::string_view header = next_line(text, &peek);
      if (!headers && header.find(':') == std::string_view::npos) break;
      headers = true;
      if (header.empty()) {
        body_start = peek;
        break;
      }
    }
    at = body_start;
    std::size_t body_end = at;
    bool closed = false;
    while (at < text.size() && !closed) {
      // Remembers where each line starts, so that when the END line is found the body stops just
      // before it.
      body_end = at;
      const std::string_view body_line = next_line(text, &at);
      if (body_line.starts_with(kDashes)) {
        // label_of gives nullopt for a dashed line that is not an END line, which differs from
        // `label` too; so a second BEGIN inside a block also fails the whole text.
        if (label_of(body_line, kEnd) != label) return std::nullopt;
        closed = true;
      }
    }
    if (!closed) return std::nullopt;
    std::optional<SecureBytes> der = base64_decode(text.substr(body_start, body_end - body_start));
    if (!der) return std::nullopt;
    // An encrypted body is not DER: what asks for the block finds nothing it can read.
    if (headers) der = SecureBytes();
    blocks.push_back(PemBlock{std::string(*label), std::move(*der)});
  }
  return blocks;
}

std::optional<std::vector<SecureBytes>> read_blocks(std::string_view text,
                                                    bool (*wanted)(std::string_view label)) {
  std::optional<std::vector<PemBlock>> blocks = read_pem(text);
  if (!blocks) return std::nullopt;
  std::vector<SecureBytes> found;
  for (PemBlock& b : *blocks) {
    // The DER is moved out of the local block list, so key bytes are not duplicated.
    if (wanted(b.label)) found.push_back(std::move(b.der));
  }
  return found;
}

bool has_begin_line(std::string_view text, std::string_view label) {
  const std::string line = std::string(kBegin) + std::string(label) + std::string(kDashes);
  for (std::size_t at = text.find(line); at != std::string_view::npos;
       at = text.find(line, at + 1)) {
    // A match counts only at the start of a line; one in the middle of a line is passed over and
    // the search goes on.
    if (at == 0 || text[at - 1] == '\n') return true;
  }
  return false;
}

SecureBytes write_pem(std::string_view label, der::View der) {
  std::string body = base64_encode(der.data(), der.size());
  // Rounds up, one line end per started line: 64 characters give 1 line, 65 give 2.
  const std::size_t lines = (body.size() + kLineLength - 1) / kLineLength;
  // Counts both frame lines at the length of the BEGIN line. The END line is two characters
  // shorter, so this is slightly too much and shrink() below cuts it to what was used.
  SecureBytes out(2 * (kBegin.size() + label.size() + kDashes.size() + 1) + body.size() + lines);
  std::size_t used = 0;
  for (std::string_view part : {kBegin, label, kDashes, std::string_view("\n")}) {
    append(&out, &used, part);
  }
  for (std::size_t i = 0; i < body.size(); i += kLineLength) {
    append(&out, &used, std::string_view(body).substr(i, kLineLength));
    append(&out, &used, "\n");
  }
  for (std::string_view part : {kEnd, label, kDashes, std::string_view("\n")}) {
    append(&out, &used, part);
  }
  // `body` may be the Base64 of a private key, and a std::string does not wipe itself.
  secure_wipe(body.data(), body.size());
  out.shrink(used);
  return out;
}

// The result is an ordinary string that is not wiped, so this form is for public data; private
// keys go through write_pem.
std::string write_public_pem(std::string_view label, der::View der) {
  const SecureBytes pem = write_pem(label, der);
  return std::string(reinterpret_cast<const char*>(pem.data()), pem.size());
}

}  // namespace krcrypto
