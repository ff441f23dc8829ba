// The table of request methods and its lookups.
#include <cstddef>

#include "mevhelp/httputilx.h"
#include "utils/text/ascii_case.h"

namespace {

// Indexed by http_method_t; the null entry ends the table.
constexpr const char* kMethodNames[] = {
    "OPTIONS",   "GET",     "HEAD",        "POST",          "PUT",        "DELETE",    "TRACE",
    "BCOPY",     "BDELETE", "BMOVE",       "BPROPFIND",     "BPROPPATCH", "COPY",      "LOCK",
    "MKCOL",     "MOVE",    "NOTIFY",      "POLL",          "PROPFIND",   "PROPPATCH", "SEARCH",
    "SUBSCRIBE", "UNLOCK",  "UNSUBSCRIBE", "X-MS-ENUMATTS", nullptr};
// The 26 entries less the closing null give 25, so valid indexes run from 0 to 24.
constexpr int kMethodCount = static_cast<int>(std::size(kMethodNames)) - 1;

}  // namespace

// Ignores case: "post" gives index 3. Null and unknown names give GET, so that result does not
// prove the name was in the table.
http_method_t get_http_method_by_name(const char* name) {
  if (name == nullptr) return HTTP_METHOD_GET;
  for (int i = 0; i < kMethodCount; ++i) {
    if (mevhelp::utils::equals_ignoring_case(name, kMethodNames[i]))
      return static_cast<http_method_t>(i);
  }
  return HTTP_METHOD_GET;
}

// The range check keeps a cast value such as 25 from reaching the null entry or beyond; _invoke
// then sends nothing.
const char* get_http_method_name(http_method_t method) {
  const int i = static_cast<int>(method);
  return i >= 0 && i < kMethodCount ? kMethodNames[i] : nullptr;
}
