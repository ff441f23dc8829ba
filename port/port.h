// The operating-system services that the library needs, in one place.
//
// Nothing outside this folder includes an operating-system header. port_posix.cc implements
// these services on POSIX systems, port_win.cc on Windows (mingw-w64, 32-bit). Each service
// hands back a raw fact of the platform (a clock reading, a locale's text, a path, a file's
// status); what the library makes of it lives with the library's code, so that each
// implementation stays a thin shell over the platform's calls.
//
// Every service is safe to call from any thread, keeps no state of its own, reports failure
// only through its result (as each states) and throws nothing but std::bad_alloc.
// Texts are UTF-8 unless a function says otherwise.
#ifndef MEVHELP_PORT_PORT_H_
#define MEVHELP_PORT_PORT_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace mevhelp::port {

// --- Clocks ---

// Milliseconds since an arbitrary start (the system's boot where it can tell), cut to 32 bits:
// the count wraps to 0 after 2^32 ms. Never goes back while the system runs.
std::uint32_t tick_count();

// The system clock in whole epoch seconds (seconds since 1970-01-01 00:00:00 UTC).
std::int64_t now_seconds();

// --- Calendar breakdown ---

// Calendar fields of an instant: full year, month 1-12, day 1-31, hour 0-23, minute 0-59,
// second 0-60 (60 only where the platform reports a leap second).
struct CivilTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Breaks epoch seconds down in UTC, or in the machine's local zone with its daylight-saving
// rules as the platform knows them now (POSIX: TZ; Windows: the system's time zone, applied to
// instants from 1601 to 30827). False, with `*out` untouched, when the platform cannot
// represent the instant.
bool utc_breakdown(std::int64_t seconds, CivilTime* out);
bool local_breakdown(std::int64_t seconds, CivilTime* out);

// --- The user's locale ---

// The user's clock format as the platform states it, in the platform's own syntax: a picture
// (h, hh, H, HH, m, mm, s, ss, t, tt and 'quoted text', as Windows' locale settings give it)
// or a strftime format (as a POSIX locale's LC_TIME T_FMT gives it). The text is empty when
// the platform has none. Turning it into a picture is the time utilities' work.
// POSIX reads the process's global locale: a program that wants the user's settings calls
// setlocale(LC_ALL, "") first. The text is UTF-8 whatever the locale's own codeset (POSIX:
// converted from the codeset of the locale that LC_TIME names; bytes that do not convert
// become U+FFFD).
struct TimeFormat {
  enum class Syntax { kPicture, kStrftime };
  Syntax syntax = Syntax::kPicture;
  std::string text;
};
TimeFormat user_time_format();

// The user's designators for the morning and afternoon halves of a 12-hour clock, from the
// same settings as user_time_format and in UTF-8 as it is; empty when the platform has none.
std::string am_designator();
std::string pm_designator();

// --- The program and the library ---

// The full path of the running program's file; empty when it cannot be told.
std::string host_program_path();

// The file name of the library as it is installed beside a host program: "libmevhelp.so" on
// POSIX, "mevhelp.dll" on Windows.
const char* library_file_name();

// The full path of the file that holds the library's code: the shared library it was loaded
// from, or the program itself when the library is linked into it. Empty when it cannot be told.
std::string loaded_library_path();

// --- Files and folders ---

// The separator between folder levels: "/" on POSIX, "\\" on Windows.
const char* path_separator();

// The user's roaming application-data folder (POSIX: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config; Windows: SHGetSpecialFolderPathW(26), created when missing), without
// a trailing separator; empty when the platform cannot tell.
std::string roaming_app_data_folder();

// Creates the last level of `path`; the levels above it must exist. POSIX makes it 0700;
// Windows makes it without security attributes, so it takes the access that the folder above
// passes on (for the user's profile: the user, the system and administrators).
enum class MakeFolderResult { kCreated, kAlreadyExists, kFailed };
MakeFolderResult make_folder(const std::string& path);

// The calling thread's last system error as text with its number, for log lines ("No such
// file or directory (errno 2)"): errno on POSIX, GetLastError on Windows. Ask right after the
// call that failed.
std::string last_system_error();

// True when the platform can tell the status of `path` (a file or a folder).
bool path_exists(const std::string& path);

// --- Memory ---

// Asks the system to back the whole pages inside [block, block + bytes) with large pages when
// they are first touched (Linux: transparent huge pages through madvise), for a block about
// to be filled at once and used whole: far fewer page faults. A hint only: it does nothing
// where the platform has no such pages or refuses, and the memory reads the same either way.
void prefer_large_pages(void* block, std::size_t bytes);

// --- Services that only some platforms have, each with the library's own stand-in ---

// Opens the file `path` (up to its first NUL) for reading bytes; not open when it cannot be
// read. The standard library turns the UTF-8 path into the system's form: on Windows UTF-16,
// so that every file name opens (a narrow path there is read in the ANSI code page). Inline,
// so that code outside the library's objects (the version reader) opens files the same way.
inline std::ifstream open_for_reading(const std::string& path) {
  const std::string_view utf8(path.c_str());
  return std::ifstream(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())),
                       std::ios::binary);
}

// The FileVersion text of `path`'s version resource as the platform's version services read
// it (Windows: one value per translation, concatenated in table order; empty when there is
// none). No value where the platform has no such services: the library reads the file itself.
std::optional<std::string> system_file_version(const std::string& path);

// True where the platform formats a time of day through a picture itself (Windows); elsewhere
// the library's own picture formatter does it.
bool has_time_formatter();

// Where has_time_formatter(): a time of day (hour 0-23, minute 0-59, second 0-59) written
// through `picture` without its seconds element by the platform's formatter and the user's
// settings, into a buffer of `capacity` units with its terminator (Windows: GetTimeFormatW
// with TIME_NOSECONDS). No value when the platform refuses the time or the text does not fit,
// and wherever the platform has no formatter.
std::optional<std::wstring> time_without_seconds(std::wstring_view picture, int hour, int minute,
                                                 int second, int capacity);

}  // namespace mevhelp::port

#endif  // MEVHELP_PORT_PORT_H_
