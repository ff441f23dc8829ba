#include <windows.h>

#include <cstdio>
#include <string>

#include "../reader.h"

namespace XMLEV {

// The C runtime opens narrow names in the ANSI code page, which cannot name every file: the
// UTF-8 name goes through UTF-16.
std::FILE* open_document_file(const std::string& path) {
  if (path.empty() || path.size() > 32767) return nullptr;
  const int size = static_cast<int>(path.size());
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (units <= 0) return nullptr;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), units);
  if (wide.find(L'\0') != std::wstring::npos) return nullptr;
  return _wfopen(wide.c_str(), L"rb");
}

}  // namespace XMLEV
