#include <windows.h>

#include <string>

#include "log_file.h"

namespace orblogger {

// The process environment holds UTF-16 text; its narrow view is in the ANSI code page, which
// cannot name every file.
spdlog::filename_t log_file_from_environment() {
  static_assert(sizeof(spdlog::filename_t::value_type) == sizeof(wchar_t),
                "the file sink takes UTF-16 paths (SPDLOG_WCHAR_FILENAMES)");
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        GetEnvironmentVariableW(L"ORB_LOG_FILE", path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(n);  // n counts the terminator when the buffer was too small
  }
}

}  // namespace orblogger
