// UTF-8 text of the interface to and from the UTF-16 text of the Windows calls.
#ifndef KRCRYPTO_SRC_WIN_WIDE_H_
#define KRCRYPTO_SRC_WIN_WIDE_H_

#include <optional>
#include <string>
#include <string_view>

namespace krcrypto {

// nullopt when the text is not valid UTF-8 or holds a NUL.
std::optional<std::wstring> widen(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view text);

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_WIN_WIDE_H_
