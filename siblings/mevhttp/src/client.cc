/*
 * Hands a host the process's one HTTP client and turns the host's calls into work for the worker.
 * A host enters through mevDllGetClassObject, subscribes at the event container that
 * QueryInterface gives out, and calls SendRequest, which checks its arguments and copies them into
 * a Request that the worker then owns. The later calls name that request by its handle and go to
 * the worker. Timeout unit, body limit and keepalive are atomics on the client: the free functions
 * at the end store them, and SendRequest copies them into each new request, so a change reaches
 * only requests made afterwards.
 */
#include "client.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "environment.h"
#include "process_end.h"

namespace mevhttp::detail {
namespace {

// A method is one HTTP token: nothing that could end the request line early.
bool is_token(std::string_view s) {
  // An empty method is refused here, as the loop below would let it pass. "GET" is accepted, while
  // "GET /x" fails at the space.
  if (s.empty()) return false;
  for (char c : s) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

// Splits at '\n', drops one '\r' before it and skips empty lines: "A: 1\r\n\r\nB: 2" gives "A: 1"
// and "B: 2". The last line needs no line end.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The ids, parsed once.
struct Ids {
  mevGUID unknown = guid(kUnknownId);
  mevGUID factory = guid(kClassFactoryId);
  mevGUID client = guid(kClientInterfaceId);
  mevGUID client_class = guid(kClientClassId);
  mevGUID body = guid(kBodyInterfaceId);
  mevGUID container = guid(kEventContainerId);
};
// The static is built on the first call, and the language makes that safe when several threads
// arrive together.
const Ids& ids() {
  static const Ids parsed;
  return parsed;
}

}  // namespace

// The worker is given events_ by name, so events_ has to be constructed first; the member order in
// the class sees to that.
Client::Client() : worker_(events_) {}

Client::~Client() = default;

// One call serves three kinds of object: this client, a fresh body, or the event container. On
// success the caller owns one reference to whatever it got.
mevHRESULT Client::QueryInterface(const mevGUID& iid, void** out) {
  if (out == nullptr) return mevE_POINTER;
  if (iid == ids().unknown || iid == ids().factory || iid == ids().client) {
    AddRef();
    *out = static_cast<mevIHttpClient*>(this);
    return mevS_OK;
  }
  // Every query for this id makes a new, empty body. It is born with one reference, which becomes
  // the caller's, so there is no AddRef here.
  if (iid == ids().body) {
    *out = static_cast<mevIHttpBody*>(new (std::nothrow) Body);
    return *out != nullptr ? mevS_OK : mevE_OUTOFMEMORY;
  }
  // The container is part of events_ and keeps its own count, so the reference is taken on it and
  // not on the client.
  if (iid == ids().container) {
    events_.container().AddRef();
    *out = static_cast<mevIEventContainer*>(&events_.container());
    return mevS_OK;
  }
  *out = nullptr;
  return mevE_NOINTERFACE;
}

mevHRESULT Client::SendRequest(const char* url, const char* method, const char* headers,
                               mevIHttpBody* body, mevHANDLE* handle) {
  // The handle is cleared before the other checks, so every later failure leaves the caller with
  // 0.
  if (handle == nullptr) return mevE_POINTER;
  *handle = 0;
  if (url == nullptr || method == nullptr) return mevE_POINTER;
  if (!is_token(method)) return mevE_INVALIDARG;
  // Nothing may leave a slot by an exception: the host is another module.
  try {
    auto r = std::make_unique<Request>();
    r->url = url;
    r->method = method;
    if (headers != nullptr) r->header_lines = split_lines(headers);
    // The bytes are copied, so the request does not depend on the host's body object after this
    // call. A size of 0 skips the copy, and the data pointer is then not used.
    if (body != nullptr) {
      const void* data = nullptr;
      std::uint32_t size = 0;
      if (body->GetData(&data, &size) < 0) return mevE_INVALIDARG;
      if (size != 0) r->body.assign(static_cast<const char*>(data), size);
    }
    // Read anew for each request, so a changed variable counts from the next request on.
    r->ca_file = environment_variable("SSL_CERT_FILE");
    r->ca_dir = environment_variable("SSL_CERT_DIR");
    r->timeout_unit = std::chrono::milliseconds(timeout_unit_ms.load());
    r->body_limit = body_limit.load();
    r->keepalive.idle = std::chrono::seconds(keepalive_idle_s.load());
    r->keepalive.interval = std::chrono::seconds(keepalive_interval_s.load());
    *handle = worker_.start(std::move(r));
  } catch (const std::bad_alloc&) {
    return mevE_OUTOFMEMORY;
  }
  return mevS_OK;
}

mevHRESULT Client::SetOption(mevHANDLE handle, std::uint32_t option, std::uint32_t value) {
  if (option != kOptionConnectTimeout) return mevE_INVALIDARG;
  // A handle the worker does not accept is reported in the same way as an unknown option.
  return worker_.set_connect_timeout(handle, value) ? mevS_OK : mevE_INVALIDARG;
}

mevHRESULT Client::GetOption(mevHANDLE handle, std::uint32_t option, std::uint32_t* value) {
  if (value == nullptr) return mevE_POINTER;
  if (option != kOptionConnectTimeout) return mevE_INVALIDARG;
  return worker_.connect_timeout(handle, value) ? mevS_OK : mevE_INVALIDARG;
}

// A request the worker does not report as running gives 0 with mevS_OK; the only error is a null
// `running`.
mevHRESULT Client::IsRunning(mevHANDLE handle, std::uint32_t* running) {
  if (running == nullptr) return mevE_POINTER;
  *running = worker_.running(handle) ? 1 : 0;
  return mevS_OK;
}

// The two early returns must come before worker_.close, since each covers a case in which the
// worker must not be called. mevS_FALSE is also the answer when the worker's close returns false.
mevHRESULT Client::CloseRequest(mevHANDLE handle) {
  // A host that ends the request from inside its answer (the usual case): it holds nothing
  // any more, and the worker need not be asked.
  if (handle != 0 && handle == EventPoint::being_delivered()) return mevS_FALSE;
  // The process's end stops every transfer; the worker's threads, which its locks and the
  // system's HTTP stack may wait for, are gone.
  if (other_threads_stopped()) return mevS_FALSE;
  return worker_.close(handle) ? mevS_OK : mevS_FALSE;
}

}  // namespace mevhttp::detail

// Gives out the client for its class id. The client, factory and unknown ids all yield the same
// object, and *out stays null on every failure after the first check.
extern "C" mevHRESULT mevDllGetClassObject(const mevGUID* class_id, const mevGUID* iid,
                                           void* reserved, void** out) {
  using namespace mevhttp;
  using detail::ids;
  if (out == nullptr) return mevE_POINTER;
  *out = nullptr;
  if (class_id == nullptr || iid == nullptr || reserved != nullptr) return mevE_INVALIDARG;
  if (!(*class_id == ids().client_class)) return static_cast<mevHRESULT>(0x80040111u);
  if (!(*iid == ids().client) && !(*iid == ids().factory) && !(*iid == ids().unknown)) {
    return mevE_NOINTERFACE;
  }
  try {
    detail::Client& client = detail::Client::instance();
    // This reference is the caller's. Releasing it never destroys the client, because
    // LastingObject keeps its count at 1 or above.
    client.AddRef();
    *out = static_cast<mevIHttpClient*>(&client);
    return mevS_OK;
  } catch (...) {  // the client could not start its threads; a later call tries again
    return mevE_FAIL;
  }
}

namespace mevhttp {

// A unit of zero or less is stored as 1 ms. Like the two setters below, this creates the client if
// there is none yet.
void set_timeout_unit(std::chrono::milliseconds unit) {
  try {
    detail::Client::instance().timeout_unit_ms = unit.count() > 0 ? unit.count() : 1;
  } catch (...) {  // no client, nothing to set
  }
}

// The value is stored as given, 0 included; no range is enforced here.
void set_body_limit(std::size_t bytes) {
  try {
    detail::Client::instance().body_limit = bytes;
  } catch (...) {  // no client, nothing to set
  }
}

// Both times are raised to at least one second: an idle time of 0 s with an interval of 15 s is
// stored as 1 and 15.
void set_keepalive(std::chrono::seconds idle, std::chrono::seconds interval) {
  try {
    detail::Client& client = detail::Client::instance();
    client.keepalive_idle_s = std::max<long long>(1, idle.count());
    client.keepalive_interval_s = std::max<long long>(1, interval.count());
  } catch (...) {  // no client, nothing to set
  }
}

}  // namespace mevhttp
