// XMPP date-time texts: the current form CCYY-MM-DDThh:mm:ss followed by a zone designator
// ("Z" or "+hh:mm"/"-hh:mm", optionally with fractional seconds before it), and the legacy
// form CCYYMMDDThh:mm:ss without one. Both forms are read at fixed character positions; the
// separators between the fields are not checked.
//
//   SYSTEMTIME st{};
//   XmppTimeToSystemTime("2013-05-01T10:20:30Z", &st, false);   // 2013-05-01 10:20:30
//   std::string text;
//   SystemTimeToXmppTime(st, text, false);                     // "2013-05-01T10:20:30Z"
//
// Both functions are stateless, safe from any thread, log nothing and throw nothing.
#ifndef MEVHELP_XMPPTIME_H_
#define MEVHELP_XMPPTIME_H_

#include <tx/cstring.h>

#include <string>

#include "mevhelp/export.h"
#include "mevhelp/systemtime.h"

// Parses `text` into `*st` and returns true, or returns false with `*st` untouched. A text
// without '-' is the legacy form: its first 'T' must be at index 8 and it must have at least 17
// characters. Any other text is the current form: first 'T' at index 10, at least 20
// characters, and either a last character 'Z' or a six-character tail starting with '+' or
// '-'. Fields are read as decimal numbers (leading blanks and a sign allowed, reading stops at
// the first non-digit, no digits gives 0) without range checks; wDayOfWeek and wMilliseconds
// are 0.
// With `local` false the fields are stored as written: a numeric zone offset is not applied.
// With `local` true the fields are read as the wall clock of the text's zone and stored as the
// machine's local time of that instant (an instant of exactly 1970-01-01T00:00:00Z counts as
// "now", as in ConvertTimeToSysTime).
MEVHELP_API bool XmppTimeToSystemTime(const TX::CStringT& text, SYSTEMTIME* st, bool local);

// Replaces `text` with the fields of `st` as "CCYY-MM-DDThh:mm:ssZ", or as "CCYYMMDDThh:mm:ss"
// when `legacy` is true. Milliseconds are not written and no zone conversion is made: pass UTC
// fields for the current form. Widths are minimums: a five-digit year is written whole.
MEVHELP_API void SystemTimeToXmppTime(const SYSTEMTIME& st, std::string& text, bool legacy);

#endif  // MEVHELP_XMPPTIME_H_
