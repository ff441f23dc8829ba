// A strftime time format, as a POSIX locale's LC_TIME T_FMT gives it, turned into the time
// picture syntax of time_picture.h (h, hh, H, HH, m, mm, s, ss, t, tt and 'quoted text').
//
//   time_picture_from_strftime("%I:%M:%S %p")  // L"hh:mm:ss tt"
//   time_picture_from_strftime("%H h %M")      // L"HH' h 'mm"
//
// Conversions that have no picture form (zone names and the like) are left out, and so are
// blanks at either end of the result. glibc's flags and field widths are skipped, except that
// the '-' flag (no padding) turns a two-digit hour into the one-digit form. Literal text is
// UTF-8 and is quoted where it holds picture letters or quotes.
#ifndef MEVHELP_UTILS_TIME_STRFTIME_PICTURE_H_
#define MEVHELP_UTILS_TIME_STRFTIME_PICTURE_H_

#include <string>
#include <string_view>

namespace mevhelp::utils {

std::wstring time_picture_from_strftime(std::string_view format);

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_TIME_STRFTIME_PICTURE_H_
