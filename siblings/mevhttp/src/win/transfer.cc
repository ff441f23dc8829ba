// One transfer through WinHTTP: the request goes out, the status callback takes each step's
// completion and makes the next call, and the answer is decided once, by whichever comes
// first: the end of the body, an error, CloseRequest or the stall watch.
#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "curl_codes.h"
#include "request_headers.h"
#include "wide_text.h"
#include "winhttp_session.h"
#include "worker.h"

namespace mevhttp::detail {
namespace {

bool is_completion(DWORD code) {
  switch (code) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      return true;
    default:
      return false;
  }
}

// Content-Length as a number; false when the answer has none or it is no number.
bool content_length(HINTERNET h, std::uint64_t* length) {
  wchar_t text[32];
  DWORD size = sizeof text;
  if (!WinHttpQueryHeaders(h, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text,
                           &size, WINHTTP_NO_HEADER_INDEX)) {
    return false;
  }
  const std::size_t n = size / sizeof(wchar_t);
  if (n == 0) return false;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    if (value > (~std::uint64_t{0} - 9) / 10) return false;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - L'0');
  }
  *length = value;
  return true;
}

}  // namespace

void CALLBACK Worker::on_status(HINTERNET h, DWORD_PTR context, DWORD code, void* info,
                                DWORD length) {
  if (context == 0) return;  // a connection handle, or a request before it was set up
  Request& r = *reinterpret_cast<Request*>(context);
  if (code == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
    r.release();  // WinHTTP's reference: the last callback of the handle
    return;
  }
  r.add_ref();
  r.last_activity_ms = GetTickCount64();
  TransferHandles closing;
  HINTERNET retired = nullptr;
  {
    std::lock_guard lock(r.lock);
    ++r.depth;
    if (!r.finishing) {
      try {
        // A try that was sent once more has nothing left to say.
        if (h == r.open.request) r.worker->advance(r, h, code, info, length);
      } catch (...) {  // nothing may reach WinHTTP's thread (the buffers are all that throws)
        r.worker->finish(r, kOutOfMemory);
      }
    } else if (is_completion(code)) {
      // The call under way when the answer was decided is over: WinHTTP writes into the
      // received bytes no more, so they go at once.
      wipe(r.received);
      std::string().swap(r.received);
    }
    if (--r.depth == 0) {
      closing = std::exchange(r.to_close, {});
      retired = std::exchange(r.retired, nullptr);
    }
  }
  closing.close();
  if (retired != nullptr) WinHttpCloseHandle(retired);
  r.release();
}

void Worker::begin(Request& r) {
  std::uint32_t error = 0;
  if (!parse_target(r.url, &r.target, &error)) {
    end(r, error);
    return;
  }
  if (session_ == nullptr) {
    end(r, kFailedInit);
    return;
  }
  if (r.target.secure && !r.ca_file.empty()) {
    r.trusted = trusted_cas_.get(r.ca_file);
    if (!r.trusted) {
      end(r, kCaCertificateBadFile);
      return;
    }
  }
  r.connection = shared_connection(r.target);
  if (r.connection == nullptr) {
    HINTERNET own = WinHttpConnect(session_, r.target.host.c_str(), r.target.port, 0);
    if (own == nullptr) {
      end(r, curl_code_of(GetLastError(), true));
      return;
    }
    std::lock_guard lock(r.lock);
    r.open.connection = r.connection = own;
  }
  send(r);
}

void Worker::send(Request& r) {
  HINTERNET request = WinHttpOpenRequest(
      r.connection, widen(r.method).c_str(), r.target.path.c_str(), nullptr, WINHTTP_NO_REFERER,
      WINHTTP_DEFAULT_ACCEPT_TYPES, r.target.secure ? WINHTTP_FLAG_SECURE : 0);
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&r);
  if (request == nullptr ||
      !WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
    const DWORD failure = GetLastError();
    // Without its context the handle raises no callback of this request: it is closed at once.
    if (request != nullptr) WinHttpCloseHandle(request);
    end(r, curl_code_of(failure, true));
    return;
  }
  r.add_ref();  // WinHTTP's, until the request handle's HANDLE_CLOSING
  {
    std::lock_guard lock(r.lock);
    r.open.request = request;
  }
  // With the caller's CAs only the unknown root is let through; the chain is checked against
  // those CAs before the body goes out, which also holds the body back until then. Such a
  // connection is never kept for another request: WinHTTP (under Wine across sessions too)
  // would hand it to one that the system's CAs must vouch for, unchecked.
  if (!set_request_defaults(request, &Worker::on_status, r.trusted != nullptr)) {
    end(r, kFailedInit);
    return;
  }
  if (r.trusted) {
    DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
    WinHttpSetOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
    r.body_held = !r.body.empty();
  }
  const std::wstring headers = header_block(r.header_lines, r.method == "POST" || !r.body.empty());
  const DWORD size = static_cast<DWORD>(r.body.size());
  void* optional = r.body_held || r.body.empty() ? WINHTTP_NO_REQUEST_DATA : r.body.data();
  // After this call the callbacks own the transfer; this thread touches it only through end().
  if (!WinHttpSendRequest(request, headers.c_str(), static_cast<DWORD>(headers.size()), optional,
                          optional == WINHTTP_NO_REQUEST_DATA ? 0 : size, size, context)) {
    end(r, curl_code_of(GetLastError(), true));
  }
}

void Worker::advance(Request& r, HINTERNET h, DWORD code, void* info, DWORD length) {
  switch (code) {
    case WINHTTP_CALLBACK_STATUS_SENDING_REQUEST:
      if (r.trusted) check_server(r, h);
      break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      if (r.trusted && !r.server_checked) {
        finish(r, kPeerFailedVerification);
      } else if (r.body_held) {
        send_held_body(r, h);
      } else {
        receive_response(r, h);
      }
      break;
    case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
      r.body_sent += *static_cast<DWORD*>(info);
      if (r.body_sent < r.body.size()) {
        send_held_body(r, h);
      } else {
        receive_response(r, h);
      }
      break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      on_headers(r, h);
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      on_read(r, h, length);
      break;
    case WINHTTP_CALLBACK_STATUS_CONNECTING_TO_SERVER:
      r.fresh_connection = true;
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
      const auto* result = static_cast<const WINHTTP_ASYNC_RESULT*>(info);
      if (worth_resending(r, *result)) {
        resend(r);
        break;
      }
      const bool sending =
          result->dwResult == API_SEND_REQUEST || result->dwResult == API_WRITE_DATA;
      finish(r, curl_code_of(result->dwError, sending));
      break;
    }
    default:
      break;
  }
}

void Worker::check_server(Request& r, HINTERNET h) {
  PCCERT_CONTEXT cert = nullptr;
  DWORD size = sizeof cert;
  r.server_checked = WinHttpQueryOption(h, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &cert, &size) &&
                     r.trusted->verify(cert, r.target.host);
  if (cert != nullptr) CertFreeCertificateContext(cert);
  if (!r.server_checked) finish(r, kPeerFailedVerification);
}

void Worker::send_held_body(Request& r, HINTERNET h) {
  const DWORD left = static_cast<DWORD>(r.body.size() - r.body_sent);
  if (!WinHttpWriteData(h, r.body.data() + r.body_sent, left, nullptr)) {
    finish(r, curl_code_of(GetLastError(), true));
  }
}

void Worker::receive_response(Request& r, HINTERNET h) {
  if (!WinHttpReceiveResponse(h, nullptr)) finish(r, curl_code_of(GetLastError(), false));
}

void Worker::on_headers(Request& r, HINTERNET h) {
  DWORD status = 0;
  DWORD size = sizeof status;
  WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  r.status = status;
  r.has_length = content_length(h, &r.content_length);
  if (r.has_length && r.content_length > r.body_limit) {
    finish(r, kWriteError);
    return;
  }
  // Room for what the answer announced, but not all at once for a large one: a server may
  // announce much and send little, and address space is scarce in a 32-bit process.
  constexpr std::uint64_t kReserveAtOnce = 8u << 20;
  if (r.has_length) {
    r.received.reserve(static_cast<std::size_t>(std::min(r.content_length, kReserveAtOnce)));
  }
  read_more(r, h);
}

// Reads straight into the received bytes, without asking first how many are there: what the
// answer announced (up to a large chunk at a time), else a small chunk at a time. One byte past
// the limit is asked for, so that a body over it shows.
void Worker::read_more(Request& r, HINTERNET h) {
  constexpr std::size_t kChunk = 16u << 10;
  constexpr std::size_t kLargeChunk = 1u << 20;
  const std::size_t have = r.received.size();
  if (r.has_length && have == r.content_length) {
    complete(r);  // all there: the connection is free for the next request already
    return;
  }
  std::size_t want = r.has_length ? static_cast<std::size_t>(r.content_length) - have : kChunk;
  want = std::min(want, r.body_limit - std::min(r.body_limit, have) + 1);
  want = std::min(want, kLargeChunk);
  r.read_at = have;
  r.received.resize(have + want);
  if (!WinHttpReadData(h, r.received.data() + have, static_cast<DWORD>(want), nullptr)) {
    finish(r, curl_code_of(GetLastError(), false));
  }
}

void Worker::on_read(Request& r, HINTERNET h, DWORD bytes) {
  r.received.resize(r.read_at + bytes);
  if (bytes == 0) {
    complete(r);
  } else if (r.received.size() > r.body_limit) {
    finish(r, kWriteError);
  } else {
    read_more(r, h);
  }
}

void Worker::complete(Request& r) {
  const std::uint32_t status = r.status;
  const bool has_body = r.method != "HEAD" && status >= 200 && status != 204 && status != 304;
  // Wine reports a body that the peer cut short by closing or resetting the connection as
  // complete: it is not, when fewer bytes came than the answer announced.
  if (has_body && r.has_length && r.received.size() < r.content_length) {
    finish(r, kRecvError);
    return;
  }
  finish(r, 0, true);
}

void Worker::finish(Request& r, std::uint32_t error, bool with_body) noexcept {
  if (r.finishing) return;
  r.finishing = true;
  r.finished = true;
  r.to_close = std::exchange(r.open, {});
  Ref<Body> body;
  try {
    if (with_body && !r.received.empty()) body.reset(new Body(std::move(r.received)));
  } catch (const std::bad_alloc&) {
    error = kOutOfMemory;
  }
  bool wake;
  {
    std::lock_guard lock(mutex_);
    wake = deliveries_.empty();  // else the event thread is awake or about to look
    deliveries_.push_back({&r, error, std::move(body), r.status});
  }
  if (wake) delivery_ready_.notify_one();
}

bool Worker::end(Request& r, std::uint32_t error) {
  TransferHandles closing;
  bool ended = false;
  {
    std::lock_guard lock(r.lock);
    if (!r.finishing) {
      finish(r, error);
      ended = true;
    }
    if (r.depth == 0) closing = std::exchange(r.to_close, {});
  }
  closing.close();
  return ended;
}

}  // namespace mevhttp::detail
