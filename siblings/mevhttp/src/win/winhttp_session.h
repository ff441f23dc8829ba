// The one WinHTTP session of the component: asynchronous, with the system's proxy settings,
// and the defaults that make it behave as the component promises on every system.
#ifndef MEVHTTP_SRC_WIN_WINHTTP_SESSION_H_
#define MEVHTTP_SRC_WIN_WINHTTP_SESSION_H_

#include <windows.h>
#include <winhttp.h>

namespace mevhttp::detail {

// Null when WinHTTP offers no session. `callback` gets every notification the transfers need.
HINTERNET open_session(WINHTTP_STATUS_CALLBACK callback);

// The options every request handle needs before it is sent: no cookies kept between requests,
// no redirect followed and no credentials offered on the caller's behalf, as with libcurl. A
// request that `checks_server` itself also hears of the moment before it goes out, and its
// connection closes after the answer. False when that notification cannot be had.
bool set_request_defaults(HINTERNET request, WINHTTP_STATUS_CALLBACK callback, bool checks_server);

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_WIN_WINHTTP_SESSION_H_
