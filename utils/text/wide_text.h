// Narrow UTF-8 text and the platform's wide text (UTF-16 on Windows, UTF-32 elsewhere),
// converted through the client's converter with code page 65001: widening sizes the result at
// one wide character per byte, narrowing at four bytes per wide character, and each is cut to
// what the converter wrote. Invalid sequences become U+FFFD.
#ifndef MEVHELP_UTILS_TEXT_WIDE_TEXT_H_
#define MEVHELP_UTILS_TEXT_WIDE_TEXT_H_

#include <string>
#include <string_view>

namespace mevhelp::utils {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_TEXT_WIDE_TEXT_H_
