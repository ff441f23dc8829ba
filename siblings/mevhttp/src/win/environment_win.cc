#include <windows.h>

#include "environment.h"
#include "wide_text.h"

namespace mevhttp::detail {

// Read as UTF-16 from the process environment: the narrow runtime calls would pass a path
// through the ANSI code page and lose every character outside it.
std::string environment_variable(const char* name) {
  const std::wstring wide_name = widen(name);
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD n =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return {};
    if (n < value.size()) {
      value.resize(n);
      return narrow(value);
    }
    value.assign(n, L'\0');  // n counts the terminating zero when the buffer was short
  }
}

}  // namespace mevhttp::detail
