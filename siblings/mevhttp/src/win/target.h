// Where a request goes: the parts of its URL that WinHTTP asks for one by one.
#ifndef MEVHTTP_SRC_WIN_TARGET_H_
#define MEVHTTP_SRC_WIN_TARGET_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace mevhttp::detail {

struct Target {
  bool secure = false;  // https
  std::wstring host;
  std::uint16_t port = 0;
  std::wstring path;  // with the query, without the fragment; "/" at the least
};

// Splits `url` as libcurl reads it for http and https: a URL without a scheme is taken as
// http. False with *error kUnsupportedProtocol for any other scheme, kMalformedUrl when the
// URL does not parse.
bool parse_target(std::string_view url, Target* target, std::uint32_t* error);

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_WIN_TARGET_H_
