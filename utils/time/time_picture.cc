#include "utils/time/time_picture.h"

#include <vector>

namespace mevhelp::utils {
namespace {

// One piece of a picture: an element (letter and whether it is the two-letter form) or a run
// of literal text between elements.
struct Token {
  wchar_t letter = 0;  // 0 for literal text
  bool two = false;
  std::wstring text;
};

bool is_element_letter(wchar_t c) {
  return c == L'h' || c == L'H' || c == L'm' || c == L's' || c == L't';
}

std::vector<Token> tokenize(std::wstring_view picture) {
  std::vector<Token> tokens;
  auto literal = [&](wchar_t c) {
    if (tokens.empty() || tokens.back().letter != 0) tokens.emplace_back();
    tokens.back().text += c;
  };
  for (std::size_t i = 0; i < picture.size();) {
    const wchar_t c = picture[i];
    if (c == L'\'') {
      if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
        literal(L'\'');
        i += 2;
        continue;
      }
      for (++i; i < picture.size(); ++i) {
        if (picture[i] != L'\'') {
          literal(picture[i]);
        } else if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
          literal(L'\'');
          ++i;
        } else {
          ++i;
          break;
        }
      }
      continue;
    }
    if (!is_element_letter(c)) {
      literal(c);
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    i += run;
    tokens.push_back(Token{c, run >= 2, {}});
  }
  return tokens;
}

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\u00A0' || c == L'\u202F'; }

// Blanks and punctuation separate elements; letters and ideographs name a unit ("s", "秒").
bool is_separator(wchar_t c) {
  if (is_blank(c)) return true;
  if (c < 0x80)
    return (c >= L'!' && c <= L'/') || (c >= L':' && c <= L'@') || (c >= L'[' && c <= L'`') ||
           (c >= L'{' && c <= L'~');
  return c == L'\u00B7' || c == L'\u060C' || c == L'\u066B' || c == L'\u066C' ||
         (c >= L'\u2000' && c <= L'\u206F') || (c >= L'\u3000' && c <= L'\u3003') ||
         (c >= L'\uFF01' && c <= L'\uFF0F') || (c >= L'\uFF1A' && c <= L'\uFF20');
}

// Marks the seconds elements, and the literal text that belongs to each, as left out.
std::vector<bool> seconds_to_leave_out(const std::vector<Token>& tokens) {
  std::vector<bool> out(tokens.size(), false);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].letter != L's') continue;
    out[i] = true;
    const bool literal_before = i > 0 && tokens[i - 1].letter == 0;
    const bool element_before = i > (literal_before ? 1u : 0u);
    const bool literal_after = i + 1 < tokens.size() && tokens[i + 1].letter == 0;
    // A separator before the seconds goes with them ("HH:mm:ss" gives "HH:mm", "hh:mm:ss.tt"
    // gives "hh:mm.tt") unless the text after them names their unit ("HH'h'mm'm'ss's'" gives
    // "HH'h'mm'm'").
    const bool suffix = literal_after && !is_separator(tokens[i + 1].text.front());
    if (literal_before && element_before && !suffix) {
      out[i - 1] = true;
    } else if (literal_after && (suffix || !element_before)) {
      out[i + 1] = true;
    }
  }
  return out;
}

// Whether the blanks that end literal `i` go too: it comes before a left-out seconds element
// that ends the picture with its unit ("HH'h 'mm'm 'ss's'" gives "HH'h 'mm'm'").
bool trims_end(const std::vector<Token>& tokens, const std::vector<bool>& left_out, std::size_t i) {
  return i + 3 == tokens.size() && tokens[i].letter == 0 && tokens[i + 1].letter == L's' &&
         left_out[i + 1] && left_out[i + 2] && tokens[i + 2].letter == 0;
}

void append_number(std::wstring& out, int value, bool two_digits) {
  if (two_digits && value < 10) out += L'0';
  out += std::to_wstring(value);
}

}  // namespace

std::wstring format_time_picture(std::wstring_view picture, const ClockTime& time,
                                 std::wstring_view am, std::wstring_view pm, bool without_seconds) {
  const std::vector<Token> tokens = tokenize(picture);
  std::vector<bool> leave_out(tokens.size(), false);
  if (without_seconds) leave_out = seconds_to_leave_out(tokens);

  std::wstring out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (leave_out[i]) continue;
    const Token& token = tokens[i];
    switch (token.letter) {
      case 0: {
        std::wstring_view text = token.text;
        if (without_seconds && trims_end(tokens, leave_out, i)) {
          while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
        }
        out += text;
        break;
      }
      case L'h':
        append_number(out, time.hour % 12 == 0 ? 12 : time.hour % 12, token.two);
        break;
      case L'H':
        append_number(out, time.hour, token.two);
        break;
      case L'm':
        append_number(out, time.minute, token.two);
        break;
      case L's':
        append_number(out, time.second, token.two);
        break;
      case L't': {
        const std::wstring_view designator = time.hour < 12 ? am : pm;
        out += token.two ? designator : designator.substr(0, 1);
        break;
      }
    }
  }
  return out;
}

}  // namespace mevhelp::utils
