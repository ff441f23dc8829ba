/*
 * Converts text with the Windows calls, each made twice: first without a buffer to learn the
 * length, then to fill a string of that size. widen reports bad input as nullopt, while narrow
 * returns an empty string when it cannot convert.
 */
#include "wide.h"

#include <windows.h>

#include <climits>

namespace krcrypto {

std::optional<std::wstring> widen(std::string_view text) {
  // Handled apart because MultiByteToWideChar fails on a length of 0.
  if (text.empty()) return std::wstring();
  if (text.size() > INT_MAX || text.find('\0') != std::string_view::npos) return std::nullopt;
  const int length = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), n) !=
      n) {
    return std::nullopt;
  }
  return wide;
}

std::string narrow(std::wstring_view text) {
  // A UTF-16 unit takes at most 3 UTF-8 bytes, so this bound keeps n within int.
  if (text.empty() || text.size() > INT_MAX / 4) return {};
  const int length = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace krcrypto
