// UTF-8 text of the component's interface to and from the UTF-16 text of the Windows APIs.
#ifndef MEVHTTP_SRC_WIN_WIDE_TEXT_H_
#define MEVHTTP_SRC_WIN_WIDE_TEXT_H_

#include <string>
#include <string_view>

namespace mevhttp::detail {

// Invalid sequences become U+FFFD, as the system's converter makes them.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_WIN_WIDE_TEXT_H_
