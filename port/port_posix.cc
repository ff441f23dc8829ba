/*
 * Answers each request with direct POSIX, glibc and dynamic-loader calls and turns their failures
 * into empty texts, false or an enum value. The clock-format and designator texts share one path:
 * time_item fetches the locale's text and, when it is not plain ASCII, asks time_codeset for its
 * encoding and has to_utf8 convert it. Both breakdowns go through year_fits before from_tm, and
 * loaded_library_path falls back on host_program_path when the code is linked into the program.
 * Services that the platform lacks answer with false or no value.
 */
#include <dlfcn.h>
#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <link.h>
#include <locale.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "port/port.h"

namespace mevhelp::port {
namespace {

// Whether the full year of a breakdown fits an int (tm_year may be close to INT_MAX).
bool year_fits(const struct tm& t) { return t.tm_year <= std::numeric_limits<int>::max() - 1900; }

// struct tm counts years from 1900 and months from 0, so tm_year 113 with tm_mon 4 becomes 2013
// and 5. Call it only after year_fits has accepted the value, or the year addition may overflow.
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

// The codeset of the locale that LC_TIME names. glibc gives LC_TIME's texts in that codeset,
// which need not be LC_CTYPE's (the one nl_langinfo(CODESET) tells).
std::string time_codeset() {
  const char* name = setlocale(LC_TIME, nullptr);
  // A temporary locale takes its LC_CTYPE category from LC_TIME's locale name, so CODESET can be
  // asked about that locale without changing the process's global one.
  locale_t time_locale = newlocale(LC_CTYPE_MASK, name != nullptr ? name : "C", locale_t{});
  if (time_locale == locale_t{}) {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr ? codeset : "";
  }
  const char* codeset = nl_langinfo_l(CODESET, time_locale);
  std::string result = codeset != nullptr ? codeset : "";
  // The codeset name was copied into result first, because the text from nl_langinfo_l may not
  // outlive the locale object.
  freelocale(time_locale);
  return result;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// `text` from `codeset` into UTF-8; bytes that do not convert become U+FFFD each. Without a
// converter for the codeset the text is kept as it stands.
std::string to_utf8(std::string_view text, const std::string& codeset) {
  iconv_t converter = iconv_open("UTF-8", codeset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  std::size_t written = 0;
  while (in_left > 0) {
    // Recomputed on each pass, since a resize may have moved the buffer. iconv itself advances in
    // and in_left, so the next call resumes where the last one stopped. For "a", a bad byte and
    // "b", written goes 1, then 4 after the three-byte replacement, then 5.
    char* dst = out.data() + written;
    std::size_t dst_left = out.size() - written;
    const std::size_t result = iconv(converter, &in, &in_left, &dst, &dst_left);
    written = out.size() - dst_left;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL (a sequence cut at the end): one byte is replaced and skipped.
    if (out.size() - written < kReplacement.size()) out.resize(out.size() * 2);
    out.replace(written, kReplacement.size(), kReplacement);
    written += kReplacement.size();
    ++in;
    --in_left;
  }
  iconv_close(converter);
  out.resize(written);
  return out;
}

// An LC_TIME item of the current locale, in UTF-8.
std::string time_item(nl_item item) {
  const char* text = nl_langinfo(item);
  if (text == nullptr) return {};
  const std::string_view raw(text);
  bool ascii = true;
  for (const char c : raw) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(raw);
  const std::string codeset = time_codeset();
  if (codeset == "UTF-8") return std::string(raw);
  return to_utf8(raw, codeset);
}

}  // namespace

std::uint32_t tick_count() {
  struct timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Widening to 64 bits before the multiplication keeps the full count, so the final cast wraps
  // cleanly: 4294968 s is 4294968000 ms and yields 704.
  const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                           static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

std::int64_t now_seconds() {
  struct timespec ts = {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec);
}

bool utc_breakdown(std::int64_t seconds, CivilTime* out) {
  const time_t t = static_cast<time_t>(seconds);
  // The round trip catches an instant that a time_t narrower than 64 bits would have altered.
  if (static_cast<std::int64_t>(t) != seconds) return false;
  struct tm parts = {};
  if (gmtime_r(&t, &parts) == nullptr || !year_fits(parts)) return false;
  *out = from_tm(parts);
  return true;
}

bool local_breakdown(std::int64_t seconds, CivilTime* out) {
  const time_t t = static_cast<time_t>(seconds);
  if (static_cast<std::int64_t>(t) != seconds) return false;
  struct tm parts = {};
  if (localtime_r(&t, &parts) == nullptr || !year_fits(parts)) return false;
  *out = from_tm(parts);
  return true;
}

TimeFormat user_time_format() { return {TimeFormat::Syntax::kStrftime, time_item(T_FMT)}; }

std::string am_designator() { return time_item(AM_STR); }

std::string pm_designator() { return time_item(PM_STR); }

std::string host_program_path() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink adds no terminator and cuts a long path silently, so a completely filled buffer may
    // hold a cut path and is retried at twice the size.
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
  // A relative or empty value is ignored and HOME is tried instead.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
    return config;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    // Trailing slashes are dropped before the suffix is added: "/home/u/" gives "/home/u/.config".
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
  // Saved first, because building the text may itself change errno.
  const int error = errno;
  return std::generic_category().message(error) + " (errno " + std::to_string(error) + ")";
}

bool path_exists(const std::string& path) {
  struct stat status = {};
  // stat follows symbolic links, so a link whose target is gone counts as absent, as does a path
  // that may not be searched.
  return stat(path.c_str(), &status) == 0;
}

const char* path_separator() { return "/"; }

std::optional<std::string> system_file_version(const std::string& /*path*/) { return std::nullopt; }

bool has_time_formatter() { return false; }

std::optional<std::wstring> time_without_seconds(std::wstring_view /*picture*/, int /*hour*/,
                                                 int /*minute*/, int /*second*/, int /*capacity*/) {
  return std::nullopt;
}

void prefer_large_pages(void* block, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  // Stops when no whole page can fit or when start + bytes would wrap around. A sysconf failure
  // (-1) becomes the largest value and ends here too.
  if (page == 0 || bytes < page || start > UINTPTR_MAX - bytes) return;
  // The start is rounded up and the end down, so pages shared with neighbouring memory are left
  // alone and madvise gets the aligned address it requires. With 4096-byte pages, a block at 5000
  // of 10000 bytes gives 8192 to 12288, one page; with 5000 bytes both ends are 8192 and no call
  // is made.
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + bytes) / page * page;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace mevhelp::port
