/*
 * Drives asynchronous WinHTTP as a chain of callbacks and compares its speed with another
 * client's. batch() starts the first requests and waits on an event; from there on_status moves
 * each one from sent to headers to body reads. done() counts a finished request and starts the
 * next, and the last one sets the event. The counters are atomic because callbacks run on
 * WinHTTP's threads.
 */
#include "raw_winhttp.h"

#include "compare/compare.h"

namespace bench_http {

// One request: its context until WinHTTP closes its handle.
struct RawWinHttp::Call {
  RawWinHttp* owner = nullptr;
  bool ended = false;
  // Lives in the call because an asynchronous read fills it after WinHttpReadData has returned.
  char buffer[16384];
};

RawWinHttp::RawWinHttp(const std::wstring& host, int port, const std::wstring& path, int in_flight)
    : path_(path), in_flight_(in_flight) {
  session_ = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                         WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  DWORD conns = static_cast<DWORD>(in_flight);
  WinHttpSetOption(session_, WINHTTP_OPTION_MAX_CONNS_PER_SERVER, &conns, sizeof conns);
  WinHttpSetStatusCallback(session_, &RawWinHttp::on_status,
                           WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                           0);
  connection_ = WinHttpConnect(session_, host.c_str(), static_cast<INTERNET_PORT>(port), 0);
  // Auto-reset: a successful wait clears the event for the next batch.
  all_done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

RawWinHttp::~RawWinHttp() {
  WinHttpCloseHandle(connection_);
  WinHttpCloseHandle(session_);
  CloseHandle(all_done_);
}

bool RawWinHttp::batch(int total) {
  total_ = total;
  started_ = 0;
  finished_ = 0;
  failed_ = false;
  for (int i = 0; i < in_flight_; ++i) start();
  return WaitForSingleObject(all_done_, 60000) == WAIT_OBJECT_0 && !failed_;
}

// Starts the next request of the batch, if any is left.
void RawWinHttp::start() {
  // Each caller draws its own number: with a total of 256, those drawing 0 to 255 start a request
  // and later ones return.
  if (started_.fetch_add(1) >= total_) return;
  HINTERNET request = WinHttpOpenRequest(connection_, L"GET", path_.c_str(), nullptr,
                                         WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0);
  Call* call = new Call;
  call->owner = this;
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(call);
  if (request == nullptr ||
      !WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
    // Without a stored context the closing callback cannot find the call, so it is freed here.
    delete call;
    if (request != nullptr) WinHttpCloseHandle(request);
    failed_ = true;
    if (finished_.fetch_add(1) + 1 == total_) SetEvent(all_done_);
    return;
  }
  if (!WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                          context)) {
    done(*call, request, false);
  }
}

// Ends a request once, however many callbacks report its end. The call must not be touched after
// its handle is closed. start() comes before SetEvent, since the woken batch() may return and a
// new one reset started_.
void RawWinHttp::done(Call& call, HINTERNET h, bool ok) {
  if (call.ended) return;
  call.ended = true;
  if (!ok) failed_ = true;
  const bool last = finished_.fetch_add(1) + 1 == total_;
  WinHttpCloseHandle(h);  // the call goes with the handle's HANDLE_CLOSING
  start();
  if (last) SetEvent(all_done_);
}

void CALLBACK RawWinHttp::on_status(HINTERNET h, DWORD_PTR context, DWORD code, void*, DWORD n) {
  if (context == 0) return;
  Call& call = *reinterpret_cast<Call*>(context);
  switch (code) {
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
      delete &call;
      break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      if (!WinHttpReceiveResponse(h, nullptr)) call.owner->done(call, h, false);
      break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      // A read of zero bytes marks the end of the body; headers or a non-empty read lead to
      // another read.
      if (code == WINHTTP_CALLBACK_STATUS_READ_COMPLETE && n == 0) {
        call.owner->done(call, h, true);
      } else if (!WinHttpReadData(h, call.buffer, sizeof call.buffer, nullptr)) {
        call.owner->done(call, h, false);
      }
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      call.owner->done(call, h, false);
      break;
    default:
      break;
  }
}

bool compare_with_raw_winhttp(const std::string& ours_name, int port,
                              const std::function<bool(int)>& ours) {
  RawWinHttp raw(L"127.0.0.1", port, L"/echo", kInFlight);
  bool ok = true;
  bench::Comparison c;
  c.work = "HTTP GET, 64 in flight, keep-alive, " + ours_name + " vs raw WinHTTP";
  c.unit = "requests";
  c.amount = kBatch;
  c.goal = 0.9;
  // The batch stands before && so that it still runs in full after an earlier failure.
  c.ours = [&] { ok = ours(kBatch) && ok; };
  c.raw = [&] { ok = raw.batch(kBatch) && ok; };
  bench::report(bench::compare(c));
  return ok;
}

}  // namespace bench_http
