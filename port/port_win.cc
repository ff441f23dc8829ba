// The operating-system services on Windows (mingw-w64, 32-bit). Paths and texts cross the
// interface as UTF-8 and reach the system as UTF-16, through the wide ("W") functions only.
#include <sys/stat.h>
#include <time.h>
#include <tx/str_convert.h>
#include <windows.h>

#include <cwchar>
#include <limits>
#include <vector>

#include "port/port.h"

namespace mevhelp::port {
namespace {

std::wstring widen(std::string_view utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(tx_str_convert(65001, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                             static_cast<int>(utf8.size())));
  return wide;
}

std::string narrow(std::wstring_view wide) {
  std::string utf8(wide.size() * 4, '\0');
  utf8.resize(tx_str_convert(65001, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                             static_cast<int>(wide.size())));
  return utf8;
}

// The part of a wide buffer before its first NUL.
std::wstring_view up_to_nul(const wchar_t* text, std::size_t capacity) {
  return std::wstring_view(text, wcsnlen(text, capacity));
}

// A path for the system: UTF-16, cut at the first NUL of the narrow text (the system would
// stop there anyway).
std::wstring system_path(const std::string& path) { return widen(std::string_view(path.c_str())); }

// Epoch seconds of a FILETIME count: 100-nanosecond units since 1601-01-01.
constexpr std::int64_t kFileTimePerSecond = 10'000'000;
constexpr std::int64_t kEpochInFileTimeSeconds = 11'644'473'600;

// Calendar fields of `days` since 1970-01-01 on the proleptic Gregorian calendar, for any
// count of days (the inverse of the library's day count).
void civil_from_days(std::int64_t days, std::int64_t* year, int* month, int* day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;  // [0, 146096]
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);  // [0, 365]
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;              // [0, 11]
  *day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  *month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  *year = year_of_era + era * 400 + (*month <= 2 ? 1 : 0);
}

// The instant as a SYSTEMTIME in UTC, for the range that FILETIME covers.
bool system_time_of(std::int64_t seconds, SYSTEMTIME* out) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / kFileTimePerSecond;
  if (seconds < -kEpochInFileTimeSeconds || seconds > kMax - kEpochInFileTimeSeconds) {
    return false;
  }
  const auto count =
      static_cast<std::uint64_t>((seconds + kEpochInFileTimeSeconds) * kFileTimePerSecond);
  FILETIME file_time;
  file_time.dwLowDateTime = static_cast<DWORD>(count);
  file_time.dwHighDateTime = static_cast<DWORD>(count >> 32);
  return FileTimeToSystemTime(&file_time, out) != 0;
}

CivilTime from_system_time(const SYSTEMTIME& st) {
  CivilTime c;
  c.year = st.wYear;
  c.month = st.wMonth;
  c.day = st.wDay;
  c.hour = st.wHour;
  c.minute = st.wMinute;
  c.second = st.wSecond;
  return c;
}

// An item of the user's locale settings, in UTF-8; empty when there is none.
std::string locale_text(LCTYPE item) {
  wchar_t buffer[100] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, 100) == 0) return {};
  return narrow(up_to_nul(buffer, 100));
}

// The full path of a module (null: the program), however long it is.
std::string module_path(HMODULE module) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return narrow(std::wstring_view(buffer.data(), n));
    if (buffer.size() >= 32768) return {};  // longer than any Windows path
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::uint32_t tick_count() { return GetTickCount(); }

std::int64_t now_seconds() { return _time64(nullptr); }

// The C runtime's UTC breakdown ends in the year 3000; the day arithmetic has no such limit.
bool utc_breakdown(std::int64_t seconds, CivilTime* out) {
  const std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-(seconds + 1)) / 86400) - 1;
  const std::int64_t rest = seconds - days * 86400;  // [0, 86399]
  std::int64_t year;
  int month, day;
  civil_from_days(days, &year, &month, &day);
  if (year < std::numeric_limits<int>::min() || year > std::numeric_limits<int>::max()) {
    return false;
  }
  out->year = static_cast<int>(year);
  out->month = month;
  out->day = day;
  out->hour = static_cast<int>(rest / 3600);
  out->minute = static_cast<int>(rest / 60 % 60);
  out->second = static_cast<int>(rest % 60);
  return true;
}

// The system's own zone (GetTimeZoneInformation's rules, as the C runtime uses them when TZ is
// not set). The runtime's localtime is not used: it reads TZ in its own syntax and misreads a
// zone name such as "Europe/Berlin" as UTC, which is what a Windows program run under Wine
// inherits from its Linux parent.
bool local_breakdown(std::int64_t seconds, CivilTime* out) {
  SYSTEMTIME utc, local;
  if (!system_time_of(seconds, &utc)) return false;
  if (SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) == 0) return false;
  *out = from_system_time(local);
  return true;
}

// Windows states the user's clock format as a picture already.
TimeFormat user_time_format() {
  return {TimeFormat::Syntax::kPicture, locale_text(LOCALE_STIMEFORMAT)};
}

std::string am_designator() { return locale_text(LOCALE_S1159); }

std::string pm_designator() { return locale_text(LOCALE_S2359); }

std::string host_program_path() { return module_path(nullptr); }

const char* library_file_name() { return "mevhelp.dll"; }

std::string loaded_library_path() {
  HMODULE self = nullptr;
  if (GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&loaded_library_path), &self) == 0) {
    return {};
  }
  return module_path(self);
}

// SHGetSpecialFolderPathW of the system directory's shell32.dll, looked up at run time, so
// that the library does not load the shell unless it is asked for this folder.
std::string roaming_app_data_folder() {
  wchar_t system_folder[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(system_folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  const std::wstring shell = widen(narrow(up_to_nul(system_folder, MAX_PATH)) + "\\shell32.dll");
  HMODULE library = LoadLibraryW(shell.c_str());
  if (library == nullptr) return {};
  using GetFolder = BOOL(WINAPI*)(HWND, LPWSTR, int, BOOL);
  // GetProcAddress gives a generic function pointer; the cast through void(*)() says so.
  const auto get_folder = reinterpret_cast<GetFolder>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "SHGetSpecialFolderPathW")));
  wchar_t folder[MAX_PATH] = {};
  std::string result;
  constexpr int kRoamingAppData = 26;  // CSIDL_APPDATA
  if (get_folder != nullptr && get_folder(nullptr, folder, kRoamingAppData, TRUE) != 0) {
    result = narrow(up_to_nul(folder, MAX_PATH));
  }
  FreeLibrary(library);
  return result;
}

MakeFolderResult make_folder(const std::string& path) {
  if (CreateDirectoryW(system_path(path).c_str(), nullptr) != 0) return MakeFolderResult::kCreated;
  return GetLastError() == ERROR_ALREADY_EXISTS ? MakeFolderResult::kAlreadyExists
                                                : MakeFolderResult::kFailed;
}

std::string last_system_error() {
  const DWORD error = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length != 0 ? std::wstring(text, length) : std::wstring();
  LocalFree(text);
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();  // the system's texts end in a line end
  }
  return narrow(message) + " (error " + std::to_string(error) + ")";
}

bool path_exists(const std::string& path) {
  struct _stat64i32 status;
  return _wstat64i32(system_path(path).c_str(), &status) == 0;
}

const char* path_separator() { return "\\"; }

std::optional<std::string> system_file_version(const std::string& path) {
  const std::wstring file = system_path(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return std::string();
  std::vector<unsigned char> block(size);
  if (GetFileVersionInfoW(file.c_str(), 0, size, block.data()) == 0) return std::string();

  struct Translation {
    WORD language;
    WORD code_page;
  };
  void* table = nullptr;
  UINT table_bytes = 0;
  if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &table, &table_bytes) == 0 ||
      table == nullptr) {
    return std::string();
  }
  std::string text;
  const auto* translations = static_cast<const Translation*>(table);
  for (UINT i = 0; i < table_bytes / sizeof(Translation); ++i) {
    wchar_t name[64];
    swprintf(name, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion", translations[i].language,
             translations[i].code_page);
    void* value = nullptr;
    UINT units = 0;
    if (VerQueryValueW(block.data(), name, &value, &units) == 0 || value == nullptr) continue;
    text += narrow(up_to_nul(static_cast<const wchar_t*>(value), units));
  }
  return text;
}

bool has_time_formatter() { return true; }

std::optional<std::wstring> time_without_seconds(std::wstring_view picture, int hour, int minute,
                                                 int second, int capacity) {
  SYSTEMTIME time = {};
  time.wYear = 2000;  // the date is not looked at, but must be a date
  time.wMonth = 1;
  time.wDay = 1;
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  const std::wstring format(picture);
  std::vector<wchar_t> buffer(static_cast<std::size_t>(capacity > 0 ? capacity : 1), L'\0');
  const int n = GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, format.c_str(),
                               buffer.data(), capacity);
  if (n <= 0) return std::nullopt;
  return std::wstring(up_to_nul(buffer.data(), buffer.size()));
}

// Large pages on Windows need a privilege that a desktop user does not hold.
void prefer_large_pages(void*, std::size_t) {}

}  // namespace mevhelp::port
