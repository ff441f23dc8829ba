#include "winhttp_session.h"

namespace mevhttp::detail {
namespace {

// Windows 10 2004 and later; older systems (and Wine 8) refuse the option, and a connection
// then stays as the system keeps it.
constexpr DWORD kOptionTcpKeepAlive = 152;
struct TcpKeepAlive {
  ULONG on;
  ULONG idle_ms;
  ULONG interval_ms;
};

// What every transfer needs to hear of: its steps' completions, its handle's end, and, for the
// stall watch, new connections. A request that checks its server itself hears of the moment
// before its request goes out as well.
constexpr DWORD kNotifications =
    WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
    WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER;
constexpr DWORD kCheckingNotifications = kNotifications | WINHTTP_CALLBACK_FLAG_SEND_REQUEST;

void set_number(HINTERNET handle, DWORD option, DWORD value) {
  WinHttpSetOption(handle, option, &value, sizeof value);
}

}  // namespace

HINTERNET open_session(WINHTTP_STATUS_CALLBACK callback) {
  // The automatic proxy (Windows 8.1 and later) follows the system's settings and scripts;
  // older systems know only the configured default proxy.
  HINTERNET session =
      WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                  WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  if (session == nullptr) {
    session = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                          WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  }
  if (session == nullptr) return nullptr;
  // Without option 317 a request waits for its server as long as it takes (a long poll may be
  // silent for minutes), as libcurl does: no send, receive or answer time-out, and libcurl's
  // five minutes to connect. The wait for the answer's headers has a setting of its own, which
  // WinHttpSetTimeouts does not reach under Wine.
  WinHttpSetTimeouts(session, 0, 300000, 0, 0);
  set_number(session, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, INFINITE);
  // A peer that vanishes without a word is found by keep-alive probes: after a minute of
  // silence, one probe every ten seconds.
  TcpKeepAlive probes{1, 60000, 10000};
  WinHttpSetOption(session, kOptionTcpKeepAlive, &probes, sizeof probes);
  // Many requests at once share a bounded set of connections per server; the rest wait.
  set_number(session, WINHTTP_OPTION_MAX_CONNS_PER_SERVER, 64);
  if (WinHttpSetStatusCallback(session, callback, kNotifications, 0) ==
      WINHTTP_INVALID_STATUS_CALLBACK) {
    WinHttpCloseHandle(session);
    return nullptr;
  }
  return session;
}

bool set_request_defaults(HINTERNET request, WINHTTP_STATUS_CALLBACK callback, bool checks_server) {
  set_number(request, WINHTTP_OPTION_DISABLE_FEATURE,
             WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION |
                 (checks_server ? WINHTTP_DISABLE_KEEP_ALIVE : 0));
  return !checks_server || WinHttpSetStatusCallback(request, callback, kCheckingNotifications, 0) !=
                               WINHTTP_INVALID_STATUS_CALLBACK;
}

}  // namespace mevhttp::detail
