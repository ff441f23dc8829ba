#include "mevhelp/xmpptime.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "mevhelp/caltime.h"
#include "utils/text/decimal_field.h"
#include "utils/time/xmpp_parse.h"

using mevhelp::utils::decimal_field;

namespace {

// Where the year, month, day, hour, minute and second start in each form: the year has four
// characters, every other field two.
using FieldStarts = std::array<std::size_t, 6>;
constexpr FieldStarts kLegacyStarts = {0, 4, 6, 9, 12, 15};    // 20130501T10:20:30
constexpr FieldStarts kCurrentStarts = {0, 5, 8, 11, 14, 17};  // 2013-05-01T10:20:30Z

// The field of `width` characters at `start`. A field of digits alone, as servers write them,
// is read directly; any other goes through the C runtime's rules (blanks, a sign, a stop at
// the first non-digit).
[[gnu::noinline]] std::uint16_t field_by_runtime_rules(std::string_view field) {
  return decimal_field(field);
}

inline std::uint16_t field_at(std::string_view text, std::size_t start, std::size_t width) {
  const std::string_view field = text.substr(start, width);
  unsigned value = 0;
  for (const char c : field) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return field_by_runtime_rules(field);
    value = value * 10 + digit;
  }
  return static_cast<std::uint16_t>(value);
}

// The six fields of `text`; the caller has checked its length. The starts are a template
// argument so that each form's reads compile to fixed offsets.
template <const FieldStarts& at>
SYSTEMTIME fields_at(std::string_view text) {
  auto field = [&](std::size_t i) { return field_at(text, at[i], i == 0 ? 4 : 2); };
  SYSTEMTIME st{};
  st.wYear = field(0);
  st.wMonth = field(1);
  st.wDay = field(2);
  st.wHour = field(3);
  st.wMinute = field(4);
  st.wSecond = field(5);
  return st;
}

}  // namespace

namespace mevhelp::utils {

bool parse_xmpp_time(std::string_view text, SYSTEMTIME* fields, long* offset) {
  const std::size_t t_index = text.find('T');
  if (t_index == std::string_view::npos) return false;

  // The form is told by whether a '-' occurs anywhere; the current form's own date separator
  // usually answers that at once.
  const bool has_dash =
      (t_index == 10 && text[4] == '-') || text.find('-') != std::string_view::npos;
  SYSTEMTIME work{};
  long east = 0;
  if (!has_dash) {
    if (t_index != 8 || text.size() < 17) return false;
    work = fields_at<kLegacyStarts>(text);
  } else {
    if (t_index != 10 || text.size() < 20) return false;
    work = fields_at<kCurrentStarts>(text);
    if (text.back() != 'Z') {
      const std::string_view zone = text.substr(text.size() - 6);
      if (zone[0] != '+' && zone[0] != '-') return false;
      const long hours = decimal_value(zone.substr(1, 2));
      const long minutes = decimal_value(zone.substr(4, 2));
      east = (60 * hours + minutes) * 60;
      if (zone[0] == '-') east = -east;
    }
  }
  *fields = work;
  *offset = east;
  return true;
}

}  // namespace mevhelp::utils

bool XmppTimeToSystemTime(const TX::CStringT& text, SYSTEMTIME* st, bool local) {
  if (st == nullptr) return false;
  long offset = 0;
  // The parse writes only what it accepts, so the caller's record is filled directly.
  if (!local) return mevhelp::utils::parse_xmpp_time(text, st, &offset);
  SYSTEMTIME work{};
  if (!mevhelp::utils::parse_xmpp_time(text, &work, &offset)) return false;
  ConvertTimeToSysTime(systime2gmt(&work, offset), st, true);
  return true;
}

void SystemTimeToXmppTime(const SYSTEMTIME& st, std::string& text, bool legacy) {
  // Six fields of at most five digits each, the separators and the terminator fit in 48.
  char buffer[48];
  const int n =
      std::snprintf(buffer, sizeof buffer,
                    legacy ? "%04d%02d%02dT%02d:%02d:%02d" : "%04d-%02d-%02dT%02d:%02d:%02dZ",
                    st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  text.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}
