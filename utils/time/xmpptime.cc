#include "mevhelp/xmpptime.h"

#include <array>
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

// The six fields of `text`; the caller has checked its length.
SYSTEMTIME fields_at(std::string_view text, const FieldStarts& at) {
  auto field = [&](std::size_t i) { return decimal_field(text.substr(at[i], i == 0 ? 4 : 2)); };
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

  SYSTEMTIME work{};
  long east = 0;
  if (text.find('-') == std::string_view::npos) {
    if (t_index != 8 || text.size() < 17) return false;
    work = fields_at(text, kLegacyStarts);
  } else {
    if (t_index != 10 || text.size() < 20) return false;
    work = fields_at(text, kCurrentStarts);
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
  SYSTEMTIME work{};
  long offset = 0;
  if (!mevhelp::utils::parse_xmpp_time(text, &work, &offset)) return false;
  if (!local) {
    *st = work;
  } else {
    ConvertTimeToSysTime(systime2gmt(&work, offset), st, true);
  }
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
