#include <dlfcn.h>
#include <errno.h>
#include <langinfo.h>
#include <link.h>
#include <sys/stat.h>
#include <time.h>
#include <tx/str_convert.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <string_view>
#include <system_error>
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

// Whether the full year of a breakdown fits an int (tm_year may be close to INT_MAX).
bool year_fits(const struct tm& t) { return t.tm_year <= std::numeric_limits<int>::max() - 1900; }

CivilTime from_tm(const struct tm& t) {
  CivilTime c;
  c.year = t.tm_year + 1900;
  c.month = t.tm_mon + 1;
  c.day = t.tm_mday;
  c.hour = t.tm_hour;
  c.minute = t.tm_min;
  c.second = t.tm_sec;
  return c;
}

// Appends literal text to a picture, quoted where it holds picture letters.
void append_literal(std::wstring& picture, std::wstring_view text) {
  if (text.empty()) return;
  bool needs_quotes = false;
  for (wchar_t c : text) {
    if (c == L'h' || c == L'H' || c == L'm' || c == L's' || c == L't' || c == L'\'') {
      needs_quotes = true;
    }
  }
  if (!needs_quotes) {
    picture += text;
    return;
  }
  picture += L'\'';
  for (wchar_t c : text) {
    if (c == L'\'') picture += L'\'';  // a quote inside quotes is written twice
    picture += c;
  }
  picture += L'\'';
}

}  // namespace

// Turns a strftime time format (as LC_TIME's T_FMT gives it) into the picture syntax.
// Conversions that have no picture form (zone names and the like) are left out, and so are
// blanks at either end of the result. The flags
// and field widths of glibc's conversions are skipped; the '-' flag (no padding) turns a
// two-digit hour into the one-digit form.
std::wstring time_picture_from_strftime(std::string_view format) {
  std::wstring picture;
  std::string literal;
  auto flush = [&] {
    append_literal(picture, widen(literal));
    literal.clear();
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      literal += format[i];
      continue;
    }
    char c = format[++i];
    bool no_padding = false;
    while ((c == '_' || c == '-' || c == '0' || c == '^' || c == '#' || (c >= '1' && c <= '9')) &&
           i + 1 < format.size()) {
      if (c == '-') no_padding = true;
      while (c >= '0' && c <= '9' && i + 1 < format.size() && format[i + 1] >= '0' &&
             format[i + 1] <= '9') {
        c = format[++i];
      }
      c = format[++i];
    }
    if ((c == 'E' || c == 'O') && i + 1 < format.size()) c = format[++i];
    if (no_padding && c == 'H') c = 'k';
    if (no_padding && c == 'I') c = 'l';
    const wchar_t* element = nullptr;
    switch (c) {
      case 'H':
        element = L"HH";
        break;
      case 'k':
        element = L"H";
        break;
      case 'I':
        element = L"hh";
        break;
      case 'l':
        element = L"h";
        break;
      case 'M':
        element = L"mm";
        break;
      case 'S':
        element = L"ss";
        break;
      case 'p':
      case 'P':
        element = L"tt";
        break;
      case 'T':
        element = L"HH:mm:ss";
        break;
      case 'R':
        element = L"HH:mm";
        break;
      case 'r':
        element = L"hh:mm:ss tt";
        break;
      case '%':
        literal += '%';
        continue;
      case 'n':
        literal += '\n';
        continue;
      case 't':
        literal += '\t';
        continue;
      default:
        continue;  // zone names and the like have no place in a clock picture
    }
    flush();
    picture += element;
  }
  flush();
  // Blanks that stood beside a left-out zone name would lead or trail the picture.
  const std::size_t first = picture.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  return picture.substr(first, picture.find_last_not_of(L' ') - first + 1);
}

std::uint32_t tick_count() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                           static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

std::int64_t now_seconds() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec);
}

bool utc_breakdown(std::int64_t seconds, CivilTime* out) {
  const time_t t = static_cast<time_t>(seconds);
  if (static_cast<std::int64_t>(t) != seconds) return false;
  struct tm parts;
  if (gmtime_r(&t, &parts) == nullptr || !year_fits(parts)) return false;
  *out = from_tm(parts);
  return true;
}

bool local_breakdown(std::int64_t seconds, CivilTime* out) {
  const time_t t = static_cast<time_t>(seconds);
  if (static_cast<std::int64_t>(t) != seconds) return false;
  struct tm parts;
  if (localtime_r(&t, &parts) == nullptr || !year_fits(parts)) return false;
  *out = from_tm(parts);
  return true;
}

std::wstring user_time_picture() {
  const char* format = nl_langinfo(T_FMT);
  if (format == nullptr || *format == '\0') return {};
  return time_picture_from_strftime(format);
}

std::wstring am_designator() {
  const char* text = nl_langinfo(AM_STR);
  return text != nullptr ? widen(text) : std::wstring();
}

std::wstring pm_designator() {
  const char* text = nl_langinfo(PM_STR);
  return text != nullptr ? widen(text) : std::wstring();
}

std::string host_program_path() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

const char* library_file_name() { return "libmevhelp.so"; }

std::string loaded_library_path() {
  // Any address inside this library names the module that holds it; the loader's map tells
  // the module's file, and an empty name there means the main program.
  Dl_info info;
  struct link_map* map = nullptr;
  void* self = reinterpret_cast<void*>(&loaded_library_path);
  if (dladdr1(self, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
      map == nullptr) {
    return {};
  }
  if (map->l_name == nullptr || map->l_name[0] == '\0') return host_program_path();
  return map->l_name;
}

std::string roaming_app_data_folder() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
    return config;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    std::string folder(home);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "/.config";
  }
  return {};
}

MakeFolderResult make_folder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return MakeFolderResult::kCreated;
  return errno == EEXIST ? MakeFolderResult::kAlreadyExists : MakeFolderResult::kFailed;
}

std::string last_system_error() {
  const int error = errno;
  return std::generic_category().message(error) + " (errno " + std::to_string(error) + ")";
}

bool path_exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

const char* path_separator() { return "/"; }

}  // namespace mevhelp::port
