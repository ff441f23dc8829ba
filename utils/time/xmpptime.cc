#include "mevhelp/xmpptime.h"

#include <cstdio>
#include <string_view>

#include "mevhelp/caltime.h"
#include "utils/text/decimal_field.h"
#include "utils/time/xmpp_parse.h"

using mevhelp::utils::decimal_field;

namespace {

// Characters [first, first + count) of `text` as a field; the caller has checked the length.
std::uint16_t field_at(std::string_view text, std::size_t first, std::size_t count) {
  return decimal_field(text.substr(first, count));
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
    work.wYear = field_at(text, 0, 4);
    work.wMonth = field_at(text, 4, 2);
    work.wDay = field_at(text, 6, 2);
    work.wHour = field_at(text, 9, 2);
    work.wMinute = field_at(text, 12, 2);
    work.wSecond = field_at(text, 15, 2);
  } else {
    if (t_index != 10 || text.size() < 20) return false;
    work.wYear = field_at(text, 0, 4);
    work.wMonth = field_at(text, 5, 2);
    work.wDay = field_at(text, 8, 2);
    work.wHour = field_at(text, 11, 2);
    work.wMinute = field_at(text, 14, 2);
    work.wSecond = field_at(text, 17, 2);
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
