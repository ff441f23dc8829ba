// Calendar time: conversions between SYSTEMTIME records and epoch seconds, and the tick count.
//
// Epoch seconds are a signed 64-bit count of whole seconds since 1970-01-01 00:00:00 UTC on
// the proleptic Gregorian calendar, 86,400 seconds to the day (no leap seconds). The value 0
// doubles as "no time": ConvertSystemTimeToTime returns it for an invalid date, and
// ConvertTimeToSysTime takes it as "now".
//
//   SYSTEMTIME st{};
//   st.wYear = 2000; st.wMonth = 2; st.wDay = 29; st.wHour = 12;
//   long long t = ConvertSystemTimeToTime(st);   // 951825600
//   ConvertTimeToSysTime(t, &st, true);          // the same instant on the local wall clock
//
// All functions are stateless, safe from any thread, log nothing and throw nothing.
#ifndef MEVHELP_CALTIME_H_
#define MEVHELP_CALTIME_H_

#include "mevhelp/export.h"
#include "mevhelp/systemtime.h"

// The calendar fields of `st` read as UTC. The date is checked in this order: wDay 1-31,
// wMonth 1-12, wYear 1400-10000, then the day must exist in that month of that year; the
// first failing check gives 0. wHour, wMinute and wSecond are not checked: they are added to
// midnight of the date as a duration (hour 24 is midnight of the next day). The elapsed time
// including wMilliseconds is truncated toward zero, so before the epoch a non-zero millisecond
// field brings the result one second nearer to 0. The full 64-bit result is kept.
MEVHELP_API long long ConvertSystemTimeToTime(const SYSTEMTIME& st);

// Writes the calendar fields of `t` into `*st`: in the machine's local zone (with its
// daylight-saving rules) when `local` is true, else in UTC. `t` = 0 stands for the current
// time. The record is zeroed first and stays all zero when the instant cannot be broken down
// or its year does not fit the record. wDayOfWeek and wMilliseconds are written as 0.
MEVHELP_API void ConvertTimeToSysTime(long long t, SYSTEMTIME* st, bool local);

// The calendar fields of `*st` read as the wall clock of a zone `offset` seconds ahead of UTC
// (east positive), as epoch seconds: the fields read as UTC, minus `offset`. Out-of-range
// fields carry over as a calendar does (month 13 is January of the next year, day 0 the last
// day of the previous month). The result does not depend on the machine's zone. wDayOfWeek
// and wMilliseconds are ignored; `st` is only read and must not be null.
MEVHELP_API long long systime2gmt(SYSTEMTIME* st, long offset);

// Milliseconds since the system started, wrapping to 0 after 2^32 ms (about 49.7 days)
// whatever the width of unsigned long.
MEVHELP_API unsigned long get_tickcount();

#endif  // MEVHELP_CALTIME_H_
