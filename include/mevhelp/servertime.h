// Server clock offset: how far the local clock is from a server's clock, and shifting times by
// that amount. The library keeps no state; the caller keeps the difference.
//
//   long long difference = 0;   // local clock minus server clock, in seconds
//   if (CalculateTimeDifference(server_time_text, difference)) {
//     long long on_server = ApplyTimeDifference(local_fields, difference, true);
//     long long on_local = ApplyTimeDifference(server_fields, difference, false);
//   }
//
// All results are epoch seconds (see caltime.h) or differences of them. All functions are
// stateless, safe from any thread, log nothing and throw nothing.
#ifndef MEVHELP_SERVERTIME_H_
#define MEVHELP_SERVERTIME_H_

#include <string>

#include "mevhelp/export.h"
#include "mevhelp/systemtime.h"

// Epoch seconds of an XMPP date-time text (see xmpptime.h), with its zone offset applied:
// "2013-05-01T10:00:00+02:00" is 08:00:00 UTC, "1970-01-01T00:00:00-01:00" is 3600. 0 when
// the text is refused or its date is invalid, and for the instant 0 itself
// ("1970-01-01T02:00:00+02:00"), which CalculateTimeDifference therefore refuses too.
MEVHELP_API long long CalculateServerUTCTime(const std::string& serverTime);

// Epoch seconds of the current time, in whole seconds; 0 if the clock cannot be read.
MEVHELP_API long long CalculateLocalUTCTime();

// When `serverTime` is usable, sets `difference` to the local clock minus the server's time
// (positive when the local clock is ahead) and returns true. Otherwise returns false and
// leaves `difference` as it was. The server time is read before the local clock.
MEVHELP_API bool CalculateTimeDifference(const std::string& serverTime, long long& difference);

// Epoch seconds of `st` (read as UTC; an invalid date counts as 0) minus `difference` when
// `subtract` is true, plus it otherwise. With a difference from CalculateTimeDifference,
// subtracting turns a local-clock time into server-clock time, adding does the reverse.
MEVHELP_API long long ApplyTimeDifference(const SYSTEMTIME& st, long long difference,
                                          bool subtract);

#endif  // MEVHELP_SERVERTIME_H_
