#include "mevhelp/servertime.h"

#include <cstdint>

#include "mevhelp/caltime.h"
#include "mevhelp/xmpptime.h"
#include "port/port.h"
#include "utils/time/civil_days.h"
#include "utils/time/xmpp_parse.h"

long long CalculateServerUTCTime(const std::string& serverTime) {
  // The server's zone offset is applied: "10:00:00+02:00" is 08:00:00 UTC. Reading the fields
  // as UTC would put the clock difference off by the server's offset.
  // Failure is told by the parse and the date, not by the wall value: "1970-01-01T00:00:00-01:00"
  // is the instant 3600.
  SYSTEMTIME fields{};
  long offset = 0;
  if (!mevhelp::utils::parse_xmpp_time(serverTime, &fields, &offset) ||
      !mevhelp::utils::is_convertible_date(fields.wYear, fields.wMonth, fields.wDay)) {
    return 0;
  }
  return ConvertSystemTimeToTime(fields) - offset;
}

long long CalculateLocalUTCTime() {
  // The round trip through UTC fields keeps the value in whole seconds, and gives 0 (an
  // invalid date) when the clock cannot be broken down.
  SYSTEMTIME fields{};
  mevhelp::port::CivilTime civil;
  if (mevhelp::port::utc_breakdown(mevhelp::port::now_seconds(), &civil) && civil.year >= 0 &&
      civil.year <= 0xFFFF) {
    fields.wYear = static_cast<std::uint16_t>(civil.year);
    fields.wMonth = static_cast<std::uint16_t>(civil.month);
    fields.wDay = static_cast<std::uint16_t>(civil.day);
    fields.wHour = static_cast<std::uint16_t>(civil.hour);
    fields.wMinute = static_cast<std::uint16_t>(civil.minute);
    fields.wSecond = static_cast<std::uint16_t>(civil.second);
  }
  return ConvertSystemTimeToTime(fields);
}

bool CalculateTimeDifference(const std::string& serverTime, long long& difference) {
  const long long server = CalculateServerUTCTime(serverTime);
  if (server == 0) return false;
  difference = CalculateLocalUTCTime() - server;
  return true;
}

long long ApplyTimeDifference(const SYSTEMTIME& st, long long difference, bool subtract) {
  const long long t = ConvertSystemTimeToTime(st);
  return subtract ? t - difference : t + difference;
}
