// The operating-system services that the library needs, in one place.
//
// Nothing outside this folder includes an operating-system header. port_posix.cc implements
// these services on POSIX systems; a Windows implementation goes beside it.
// Texts are UTF-8 unless a function says otherwise.
#ifndef MEVHELP_PORT_PORT_H_
#define MEVHELP_PORT_PORT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace mevhelp::port {

// Milliseconds since an arbitrary start (the system's boot where it can tell), cut to 32 bits:
// the count wraps to 0 after 2^32 ms.
std::uint32_t tick_count();

// The system clock in whole epoch seconds.
std::int64_t now_seconds();

// Calendar fields of an instant: full year, month 1-12, day 1-31, hour, minute, second.
struct CivilTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Breaks epoch seconds down in UTC, or in the machine's local zone with its daylight-saving
// rules. False when the platform cannot represent the instant.
bool utc_breakdown(std::int64_t seconds, CivilTime* out);
bool local_breakdown(std::int64_t seconds, CivilTime* out);

// The user's time picture (as for a clock: "HH:mm:ss", "h:mm:ss tt"), in the picture syntax
// h, hh, H, HH, m, mm, s, ss, t, tt and 'quoted text'. Empty when the platform has none.
std::wstring user_time_picture();

// A strftime time format (as POSIX locales give it) turned into the picture syntax above;
// conversions with no picture form, such as zone names, are left out, and so are blanks at
// either end.
std::wstring time_picture_from_strftime(std::string_view format);

// The user's designators for the morning and afternoon halves of a 12-hour clock.
std::wstring am_designator();
std::wstring pm_designator();

// The full path of the running program; empty when it cannot be told.
std::string host_program_path();

// --- The library's own file (version strings) ---

// The file name of the library as it is installed beside a host program: "libmevhelp.so" on
// POSIX, "mevhelp.dll" on Windows.
const char* library_file_name();

// The full path of the file that holds the library's code: the shared library it was loaded
// from, or the program itself when the library is linked into it. Empty when it cannot be told.
std::string loaded_library_path();

// The user's roaming application-data folder, without a trailing separator; empty when the
// platform cannot tell.
std::string roaming_app_data_folder();

// Creates the last level of `path` (owner-only on POSIX).
enum class MakeFolderResult { kCreated, kAlreadyExists, kFailed };
MakeFolderResult make_folder(const std::string& path);

// The calling thread's last system error as text with its number, for log lines ("No such
// file or directory (errno 2)"): errno on POSIX, GetLastError on Windows. Ask right after the
// call that failed.
std::string last_system_error();

// True when the platform can tell the status of `path` (a file or a folder).
bool path_exists(const std::string& path);

// The separator between folder levels: "/" on POSIX, "\\" on Windows.
const char* path_separator();

}  // namespace mevhelp::port

#endif  // MEVHELP_PORT_PORT_H_
