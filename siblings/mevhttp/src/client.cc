#include "client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>

namespace mevhttp::detail {
namespace {

// A method is one HTTP token: nothing that could end the request line early.
bool is_token(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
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
const Ids& ids() {
  static const Ids parsed;
  return parsed;
}

// Two workers where there are processors to run them side by side.
int worker_count() { return std::thread::hardware_concurrency() >= 4 ? 2 : 1; }

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

Client& Client::instance() {
  static Client client;
  return client;
}

Client::Client() : deliverer_((curl_global_init(CURL_GLOBAL_DEFAULT), events_)) {
  const int count = worker_count();
  for (int i = 0; i < count; ++i) workers_.push_back(std::make_unique<Worker>(deliverer_, count));
}

Client::~Client() {
  deliverer_.stop();
  workers_.clear();
}

mevHRESULT Client::QueryInterface(const mevGUID& iid, void** out) {
  if (out == nullptr) return mevE_POINTER;
  if (iid == ids().unknown || iid == ids().factory || iid == ids().client) {
    AddRef();
    *out = static_cast<mevIHttpClient*>(this);
    return mevS_OK;
  }
  if (iid == ids().body) {
    *out = static_cast<mevIHttpBody*>(new Body);
    return mevS_OK;
  }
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
  if (handle == nullptr) return mevE_POINTER;
  *handle = 0;
  if (url == nullptr || method == nullptr) return mevE_POINTER;
  if (!is_token(method)) return mevE_INVALIDARG;
  auto r = std::make_unique<Request>();
  r->url = url;
  r->method = method;
  if (headers != nullptr) r->headers_text = headers;
  if (body != nullptr) {
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (body->GetData(&data, &size) < 0) return mevE_INVALIDARG;
    if (size != 0) r->body.assign(static_cast<const char*>(data), size);
  }
  r->ca_file = environment("SSL_CERT_FILE");
  r->ca_dir = environment("SSL_CERT_DIR");
  r->timeout_unit = std::chrono::milliseconds(timeout_unit_ms.load());
  r->body_limit = body_limit.load();
  r->keepalive.idle = std::chrono::seconds(keepalive_idle_s.load());
  r->keepalive.interval = std::chrono::seconds(keepalive_interval_s.load());
  const mevHANDLE h = next_handle_.fetch_add(1);
  worker_of(h).start(h, std::move(r));
  *handle = h;
  return mevS_OK;
}

mevHRESULT Client::SetOption(mevHANDLE handle, std::uint32_t option, std::uint32_t value) {
  if (option != kOptionConnectTimeout) return mevE_INVALIDARG;
  return worker_of(handle).set_connect_timeout(handle, value) ? mevS_OK : mevE_INVALIDARG;
}

mevHRESULT Client::GetOption(mevHANDLE handle, std::uint32_t option, std::uint32_t* value) {
  if (value == nullptr) return mevE_POINTER;
  if (option != kOptionConnectTimeout) return mevE_INVALIDARG;
  return worker_of(handle).connect_timeout(handle, value) ? mevS_OK : mevE_INVALIDARG;
}

mevHRESULT Client::IsRunning(mevHANDLE handle, std::uint32_t* running) {
  if (running == nullptr) return mevE_POINTER;
  *running = worker_of(handle).running(handle) ? 1 : 0;
  return mevS_OK;
}

mevHRESULT Client::CloseRequest(mevHANDLE handle) {
  // A host that ends the request from inside its answer (the usual case): it holds nothing
  // any more, and its worker need not be asked.
  if (handle != 0 && handle == EventPoint::being_delivered()) return mevS_FALSE;
  return worker_of(handle).close(handle) ? mevS_OK : mevS_FALSE;
}

}  // namespace mevhttp::detail

extern "C" mevHRESULT mevDllGetClassObject(const mevGUID* class_id, const mevGUID* iid,
                                           void* reserved, void** out) {
  using mevhttp::detail::ids;
  if (out == nullptr) return mevE_POINTER;
  *out = nullptr;
  if (class_id == nullptr || iid == nullptr || reserved != nullptr) return mevE_INVALIDARG;
  if (!(*class_id == ids().client_class)) return static_cast<mevHRESULT>(0x80040111u);
  if (!(*iid == ids().client) && !(*iid == ids().factory) && !(*iid == ids().unknown)) {
    return mevE_NOINTERFACE;
  }
  mevhttp::detail::Client& client = mevhttp::detail::Client::instance();
  client.AddRef();
  *out = static_cast<mevIHttpClient*>(&client);
  return mevS_OK;
}

namespace mevhttp {

void set_timeout_unit(std::chrono::milliseconds unit) {
  detail::Client::instance().timeout_unit_ms = unit.count() > 0 ? unit.count() : 1;
}

void set_body_limit(std::size_t bytes) { detail::Client::instance().body_limit = bytes; }

void set_keepalive(std::chrono::seconds idle, std::chrono::seconds interval) {
  mevhttp::detail::Client& client = mevhttp::detail::Client::instance();
  client.keepalive_idle_s = std::max<long long>(1, idle.count());
  client.keepalive_interval_s = std::max<long long>(1, interval.count());
}

}  // namespace mevhttp
