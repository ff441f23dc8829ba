/*
 * Writes a clock time in one pass from left to right over the picture. Quoted text and other plain
 * characters go through one helper that can hold them back, while elements append their value and
 * move a mark from which the output can be cut.
 */
#include "utils/time_picture.h"

namespace mevhelp::utils {
namespace {

void append_number(std::wstring& out, int value, bool two_digits) {
  if (two_digits && value < 10) out += L'0';
  out += std::to_wstring(value);
}

bool is_element_letter(wchar_t c) {
  return c == L'h' || c == L'H' || c == L'm' || c == L's' || c == L't';
}

}  // namespace

std::wstring format_time_picture(std::wstring_view picture, const ClockTime& time,
                                 std::wstring_view am, std::wstring_view pm, bool without_seconds) {
  std::wstring out;
  // Where the literal text after the last element began, and whether any element came yet:
  // leaving out the seconds also drops the separator before them.
  std::size_t literal_start = 0;
  bool element_seen = false;
  // Set when seconds come before any written element: in "ss:mm" there is no earlier separator to
  // cut, so the ":" after them is held back until the minutes.
  bool drop_next_literal = false;
  auto literal = [&](wchar_t c) {
    if (!drop_next_literal) out += c;
  };

  for (std::size_t i = 0; i < picture.size();) {
    const wchar_t c = picture[i];
    if (c == L'\'') {
      if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
        literal(L'\'');
        i += 2;
        continue;
      }
      // Without a closing quote the loop runs to the end of the picture, and the rest is copied as
      // text.
      for (++i; i < picture.size(); ++i) {
        if (picture[i] == L'\'') {
          if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
            literal(L'\'');
            ++i;
            continue;
          }
          ++i;
          break;
        }
        literal(picture[i]);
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
    const bool two = run >= 2;
    if (c == L's' && without_seconds) {
      if (element_seen) {
        out.resize(literal_start);
      } else {
        drop_next_literal = true;
      }
      continue;
    }
    drop_next_literal = false;
    switch (c) {
      case L'h':
        // Hours 0 and 12 both leave remainder 0 and show as 12; 13 shows as 1.
        append_number(out, time.hour % 12 == 0 ? 12 : time.hour % 12, two);
        break;
      case L'H':
        append_number(out, time.hour, two);
        break;
      case L'm':
        append_number(out, time.minute, two);
        break;
      case L's':
        append_number(out, time.second, two);
        break;
      case L't': {
        const std::wstring_view designator = time.hour < 12 ? am : pm;
        out += two ? designator : designator.substr(0, 1);
        break;
      }
    }
    element_seen = true;
    // With the mark moved past this element, a later cut removes just the text written since: in
    // "h:mm:ss tt" at 9:05 it stands after "9:05", so the second ":" goes and " AM" follows.
    literal_start = out.size();
  }
  return out;
}

}  // namespace mevhelp::utils
