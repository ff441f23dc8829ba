// The time picture formatter: a clock time written through a picture such as "h:mm:ss tt".
//
// Picture elements (a run of two or more equal letters counts as the two-letter form):
//   h  hour on a 12-hour clock (1-12)      hh  the same, two digits
//   H  hour on a 24-hour clock (0-23)      HH  the same, two digits
//   m  minute                               mm  minute, two digits
//   s  second                               ss  second, two digits
//   t  first character of the AM/PM designator   tt  the whole designator
// Text between single quotes is copied as it stands; two single quotes stand for one quote,
// inside or outside quoted text. Every other character is copied as it stands.
//
//   format_time_picture(L"h:mm:ss tt", {9, 5, 7}, L"AM", L"PM", false)  // L"9:05:07 AM"
//   format_time_picture(L"h:mm:ss tt", {9, 5, 7}, L"AM", L"PM", true)   // L"9:05 AM"
#ifndef MEVHELP_UTILS_TIME_PICTURE_H_
#define MEVHELP_UTILS_TIME_PICTURE_H_

#include <string>
#include <string_view>

namespace mevhelp::utils {

// A time of day: hour 0-23, minute 0-59, second 0-59.
struct ClockTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Writes `time` through `picture`, with `am` for hours 0-11 and `pm` for 12-23.
// With `without_seconds` each seconds element is left out together with the text that ties it
// to the rest: the separator before it ("HH:mm:ss" gives "HH:mm", "h:mm:ss tt" gives
// "h:mm tt", "hh:mm:ss.tt" gives "hh:mm.tt"), or, when the text after it names its unit (it
// starts with neither a blank nor punctuation) or nothing comes before it, the text after it
// ("H'h'mm'm'ss's'" gives "H'h'mm'm'"; when that ends the picture, blanks left at the end go
// too).
std::wstring format_time_picture(std::wstring_view picture, const ClockTime& time,
                                 std::wstring_view am, std::wstring_view pm, bool without_seconds);

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_TIME_PICTURE_H_
