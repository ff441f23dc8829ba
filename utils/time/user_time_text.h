// The time of a SYSTEMTIME written in a user's time picture without its seconds, within the
// limits of the platform's 100-unit buffers. GetszTimeFormat applies it to the user's settings.
#ifndef MEVHELP_UTILS_USER_TIME_TEXT_H_
#define MEVHELP_UTILS_USER_TIME_TEXT_H_

#include <tx/cstring.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "mevhelp/systemtime.h"
#include "utils/time/time_picture.h"

namespace mevhelp::utils {

// Picture and formatted time must each fit a buffer of this many UTF-16 units, terminator
// included.
inline constexpr int kTimeTextUnits = 100;

// With an empty picture, or one of kTimeTextUnits units or more: 0, `text` untouched.
// With `st` null: the picture's length in UTF-16 units plus one, `text` untouched.
// With an hour, minute, second or millisecond out of range, or a result of kTimeTextUnits
// units or more: 0 and `text` emptied. Otherwise `text` = the UTF-8 time and the result is
// its length in UTF-16 units plus one. May throw std::bad_alloc.
int user_time_text(std::wstring_view picture, std::wstring_view am, std::wstring_view pm,
                   const SYSTEMTIME* st, TX::CStringT& text);

// The same rules with another formatter in place of the library's picture formatter (the
// platform's own, where it has one). It writes a valid time through the picture without its
// seconds, or gives no value when it cannot.
using TimeFormatter = std::function<std::optional<std::wstring>(const ClockTime&)>;
int user_time_text(std::wstring_view picture, const TimeFormatter& format, const SYSTEMTIME* st,
                   TX::CStringT& text);

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_USER_TIME_TEXT_H_
