/*
 * Walks a strftime format once and builds a clock picture from it. Plain characters collect in a
 * pending literal; each conversion with a picture form first flushes that literal, quoted if
 * needed, and then adds its own unquoted element. Conversions without one add nothing, so the text
 * on both sides of them joins into one literal.
 */
#include "utils/time/strftime_picture.h"

#include "utils/text/wide_text.h"

namespace mevhelp::utils {
namespace {

// Appends literal text to a picture, quoted where it holds picture letters.
void append_literal(std::wstring& picture, std::wstring_view text) {
  if (text.empty()) return;
  bool needs_quotes = false;
  for (wchar_t c : text) {
    if (c == L'h' || c == L'H' || c == L'm' || c == L's' || c == L't' || c == L'\'') {
      needs_quotes = true;
    }
  }
  if (!needs_quotes) {
    picture += text;
    return;
  }
  // Unquoted, these letters would be read as time elements. " o'clock" becomes "' o''clock'".
  picture += L'\'';
  for (wchar_t c : text) {
    if (c == L'\'') picture += L'\'';  // a quote inside quotes is written twice
    picture += c;
  }
  picture += L'\'';
}

}  // namespace

std::wstring time_picture_from_strftime(std::string_view format) {
  std::wstring picture;
  std::string literal;
  auto flush = [&] {
    append_literal(picture, widen(literal));
    literal.clear();
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A lone '%' at the very end is kept as literal text.
    if (format[i] != '%' || i + 1 == format.size()) {
      literal += format[i];
      continue;
    }
    char c = format[++i];
    bool no_padding = false;
    // The bounds test stops a format that ends inside its flags, such as "%-"; that conversion
    // then adds nothing.
    while ((c == '_' || c == '-' || c == '0' || c == '^' || c == '#' || (c >= '1' && c <= '9')) &&
           i + 1 < format.size()) {
      if (c == '-') no_padding = true;
      while (c >= '0' && c <= '9' && i + 1 < format.size() && format[i + 1] >= '0' &&
             format[i + 1] <= '9') {
        c = format[++i];
      }
      c = format[++i];
    }
    if ((c == 'E' || c == 'O') && i + 1 < format.size()) c = format[++i];
    // Only the hours change form here: "%-I:%M" gives "h:mm", while "%-M" still gives "mm".
    if (no_padding && c == 'H') c = 'k';
    if (no_padding && c == 'I') c = 'l';
    const wchar_t* element = nullptr;
    switch (c) {
      case 'H':
        element = L"HH";
        break;
      case 'k':
        element = L"H";
        break;
      case 'I':
        element = L"hh";
        break;
      case 'l':
        element = L"h";
        break;
      case 'M':
        element = L"mm";
        break;
      case 'S':
        element = L"ss";
        break;
      case 'p':
      case 'P':
        element = L"tt";
        break;
      case 'T':
        element = L"HH:mm:ss";
        break;
      case 'R':
        element = L"HH:mm";
        break;
      case 'r':
        element = L"hh:mm:ss tt";
        break;
      case '%':
        literal += '%';
        continue;
      case 'n':
        literal += '\n';
        continue;
      case 't':
        literal += '\t';
        continue;
      default:
        continue;  // zone names and the like have no place in a clock picture
    }
    flush();
    picture += element;
  }
  flush();
  // Blanks that stood beside a left-out zone name would lead or trail the picture.
  const std::size_t first = picture.find_first_not_of(L' ');
  // A picture of nothing but blanks comes back empty. Blanks inside quotes survive the trim, since
  // the quote stands outside them: "%H h " keeps "HH' h '".
  if (first == std::wstring::npos) return {};
  return picture.substr(first, picture.find_last_not_of(L' ') - first + 1);
}

}  // namespace mevhelp::utils
