// The header block of a request, as libcurl would send it for the same caller's lines.
#ifndef MEVHTTP_SRC_WIN_REQUEST_HEADERS_H_
#define MEVHTTP_SRC_WIN_REQUEST_HEADERS_H_

#include <string>
#include <vector>

namespace mevhttp::detail {

// The caller's lines, each ended by CR LF, with libcurl's rules: "Name:" with no value sends
// no such header, "Name;" sends it empty; "Accept: */*" is added when the caller gave none,
// and so is "Content-Type: application/x-www-form-urlencoded" when the request carries a
// body (`form_body`).
std::wstring header_block(const std::vector<std::string>& lines, bool form_body);

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_WIN_REQUEST_HEADERS_H_
