#include <stdlib.h>
#include <windows.h>

#include <string>

#include "support/environment.h"

namespace test_env {
namespace {

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                  wide.data(), static_cast<int>(wide.size())));
  return wide;
}

std::string narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  std::string utf8(wide.size() * 4, '\0');
  utf8.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                  utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr));
  return utf8;
}

}  // namespace

// _wputenv updates the C runtime's copy and the process environment block alike; an empty
// value removes the variable. Windows cannot hold a variable with an empty value.
void set(const std::string& name, const std::string& value) {
  _wputenv((widen(name) + L"=" + widen(value)).c_str());
}

void unset(const std::string& name) { _wputenv((widen(name) + L"=").c_str()); }

std::optional<std::string> get(const std::string& name) {
  const wchar_t* value = _wgetenv(widen(name).c_str());
  if (value == nullptr) return std::nullopt;
  return narrow(value);
}

}  // namespace test_env
