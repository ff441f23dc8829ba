// Display time strings: calendar fields as texts for people, and back.
//
// The fixed form is "MM/DD/YYYY hh:mm:ss" with a 24-hour clock; the date-with-time form is
// "MM/DD/YYYY " followed by the time in the user's own time format without seconds. The user's
// format comes from the platform's locale settings (on POSIX: LC_TIME of the process's global
// locale, so a program that wants the user's settings calls setlocale(LC_ALL, "") first).
// Results are UTF-8. Widths are minimums: a five-digit year is written whole.
//
//   SYSTEMTIME st{};
//   st.wYear = 2013; st.wMonth = 5; st.wDay = 1; st.wHour = 9; st.wMinute = 5; st.wSecond = 7;
//   TX::CStringT text;
//   SystemTimeToStr(st, text);       // "05/01/2013 09:05:07"
//   SystemTimeToStrHour(st, text);   // "05/01/2013 9:05 AM" with a user format of "h:mm tt"
//   StringToSystemTime(text, st);    // back to the fields of the fixed form
//
// All functions are stateless, safe from any thread (the user's settings may change between
// calls), log nothing and throw nothing. Each modifies only its output argument.
#ifndef MEVHELP_DISPLAYTIME_H_
#define MEVHELP_DISPLAYTIME_H_

#include <tx/cstring.h>

#include "mevhelp/export.h"
#include "mevhelp/systemtime.h"

// The time of `*st` in the user's time format without its seconds, into `text` (UTF-8).
// Returns the number of wide characters of the result including its terminator. With `st`
// null, returns the length of the user's time picture plus one and leaves `text` alone.
// Returns 0 with `text` untouched when the user's picture is unavailable or longer than 99
// wide characters; returns 0 with `text` emptied when the time cannot be formatted (an hour,
// minute, second or millisecond out of range, or a result longer than 99 wide characters);
// returns -1 when memory runs out.
MEVHELP_API int GetszTimeFormat(SYSTEMTIME* st, TX::CStringT& text);

// `text` = "%02d/%02d/%04d %02d:%02d:%02d" of wMonth, wDay, wYear, wHour, wMinute, wSecond.
MEVHELP_API void SystemTimeToStr(SYSTEMTIME& st, TX::CStringT& text);

// `text` = "%02d/%02d/%04d " of wMonth, wDay, wYear followed by GetszTimeFormat's time text
// (nothing after the blank when no time text could be made).
MEVHELP_API void SystemTimeToStrHour(SYSTEMTIME& st, TX::CStringT& text);

// Parses the fixed form: `text` (up to its first NUL) is cut at the first '/', the next '/',
// the next ' ', the next ':' and the next ':' into month, day, year, hour, minute and second.
// Each piece is read as a decimal number (leading blanks and a sign allowed, reading stops at
// the first non-digit, no digits gives 0, out-of-range numbers saturate) and its low 16 bits
// are kept; there are no range checks. When a separator is missing every field is 0.
MEVHELP_API void StringToSystemTime(TX::CStringT& text, SYSTEMTIME& st);

#endif  // MEVHELP_DISPLAYTIME_H_
