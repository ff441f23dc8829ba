// UTF-16 text, as version resources store it, turned into UTF-8.
#ifndef MEVHELP_UTILS_UTF16_H_
#define MEVHELP_UTILS_UTF16_H_

#include <string>

namespace mevhelp::utils {

// Converts UTF-16 code units to UTF-8 through the client's converter; an unpaired surrogate
// becomes U+FFFD.
std::string utf8_from_utf16(const std::u16string& units);

}  // namespace mevhelp::utils

#endif  // MEVHELP_UTILS_UTF16_H_
