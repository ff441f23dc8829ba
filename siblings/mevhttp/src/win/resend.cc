// A request whose kept-alive connection died under it is sent once more, as libcurl does.
//
// A server closes a connection that was idle for a while; a request that WinHTTP sends on it
// just then meets the close: the connection ends (a reset, or a close in good order that
// WinHTTP reports as no answer) before any byte of the answer came. The server never answered
// it, and most likely never read it: the request goes out once more, through a new request
// handle, to which WinHTTP gives a connection of its pool that it finds alive, or a new one.
//
// The rule is libcurl's: the try went out on a connection that WinHTTP reused (it began no new
// connection for it: no CONNECTING_TO_SERVER), the connection failed before the answer's
// headers came, and the request was not sent again already. A new connection that fails so is the
// server's own doing (a server that resets every connection would otherwise see each request twice,
// a POST body too), and where WinHTTP itself already tried again on a new connection, that try is
// not repeated. Failures other than the connection's end (time-outs, certificates, names,
// refused connections, CloseRequest) and every failure once headers came stay as they are.
#include <utility>

#include "worker.h"

namespace mevhttp::detail {

bool Worker::worth_resending(const Request& r, const WINHTTP_ASYNC_RESULT& result) {
  if (r.resent || r.fresh_connection) return false;
  switch (result.dwResult) {
    case API_SEND_REQUEST:
    case API_WRITE_DATA:
    case API_RECEIVE_RESPONSE:  // completes once the headers are in
      break;
    default:
      return false;
  }
  switch (result.dwError) {
    case ERROR_WINHTTP_CONNECTION_ERROR:         // reset or aborted
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:  // closed without a byte of answer
    case WSAECONNRESET:                          // Wine's report of some resets
    case WSAECONNABORTED:
      return true;
    default:
      return false;
  }
}

void Worker::resend(Request& r) {
  r.resent = true;
  r.retired = std::exchange(r.open.request, nullptr);  // closed once the callback is over
  r.body_sent = 0;
  r.server_checked = false;
  // The time-out (option 317) goes on as it was: it is the request's, not the try's.
  send(r);
}

}  // namespace mevhttp::detail
