#include "http/session_context.h"

#include <cstring>
#include <mutex>
#include <string_view>

#include "http/client_access.h"
#include "http/http_session_mgr.h"
#include "mevhelp/mevtrace.h"

namespace {

// A session-ticket request carries credentials: once handed over, no copy is kept.
constexpr std::string_view kTicketRequest = "cmd=execute&task=GrantSessionTicket&xml=";
constexpr std::uint32_t kTicketKeepLimit = 41;
constexpr std::uint32_t kConnectTimeoutSeconds = 120;

void wipe(unsigned char* p, std::size_t n) {
  volatile unsigned char* v = p;
  for (std::size_t i = 0; i < n; ++i) v[i] = 0;
}

}  // namespace

session_context::~session_context() {
  wipe_post_data();
  free_response_chunks(response_);
}

void session_context::wipe_post_data() {
  if (post_data_) wipe(post_data_.get(), std::size_t{post_size_} + 1);
  post_data_.reset();
  post_size_ = 0;
}

void session_context::set_post_data(const void* data, std::uint32_t size) {
  wipe_post_data();
  post_data_.reset(new unsigned char[std::size_t{size} + 1]);
  if (size != 0) std::memcpy(post_data_.get(), data, size);
  post_data_[size] = 0;
  post_size_ = size;
}

bool session_context::_invoke(bool resend) {
  http_session_mgr& mgr = get_http_session_mgr();
  static const mevGUID body_id = mevhttp::guid(mevhttp::kBodyInterfaceId);
  com_ptr<mevIHttpClient> client = get_http_client();
  com_ptr<mevIHttpBody> body;
  if (client) client->QueryInterface(body_id, body.out());
  if (!client || !body) {
    MEV_LOG_AS(mevhelp::kLogError, "session_context::_invoke") << "http, mevIHttpBody is null. http invoke failed!";
    return false;
  }
  body->Reset(0);
  body->SetData(post_data_.get(), post_size_);

  std::lock_guard gate(mgr.send_gate());
  mevHANDLE handle = 0;
  const char* method = get_http_method_name(method_);
  if (method != nullptr) {
    client->SendRequest(url_.c_str(), method, headers_.c_str(), body.get(), &handle);
  }
  if (post_data_ && post_size_ > kTicketKeepLimit &&
      std::string_view(reinterpret_cast<const char*>(post_data_.get()), post_size_)
              .find(kTicketRequest) != std::string_view::npos) {
    wipe_post_data();
  }
  if (handle == 0) {
    MEV_LOG_AS(mevhelp::kLogError, "session_context::_invoke") << "http, invoke2";
    return false;
  }
  if (set_connect_timeout_) {
    MEV_LOG_AS(mevhelp::kLogDebug, "session_context::_invoke")
        << "http, handle:" << reinterpret_cast<void*>(handle)
        << ", session:" << static_cast<void*>(this) << ", set connection timeout to "
        << kConnectTimeoutSeconds;
    client->SetOption(handle, mevhttp::kOptionConnectTimeout, kConnectTimeoutSeconds);
  }
  handle_.store(handle);
  if (!resend) {
    MEV_LOG_AS(mevhelp::kLogDebug, "session_context::_invoke")
        << "http, handle:" << reinterpret_cast<void*>(handle)
        << ", session:" << static_cast<void*>(this) << " added";
    mgr.add_session(shared_from_this());
    return true;
  }
  MEV_ASSERT_AS(get_http_session_mgr().is_session_valid(this), "session_context::_invoke");
  return false;
}

void session_context::on_request_complete() {
  MEV_LOG_AS(mevhelp::kLogDebug, "session_context::on_request_complete") << "http, enter on_request_complete ";
  if (complete_proc_) {
    complete_proc_(static_cast<long>(user_context_), this);
  } else {
    MEV_LOG_AS(mevhelp::kLogError, "session_context::on_request_complete") << "http, complete_proc_ is invalid. ";
  }
  if (auto_delete_) {
    com_ptr<mevIHttpClient> client = get_http_client();
    if (client) client->CloseRequest(handle_.load());
    http_session_mgr& mgr = get_http_session_mgr();
    // A callback may have cancelled its own session already.
    if (mgr.is_session_valid(this)) mgr.remove(this);
  }
  MEV_LOG_AS(mevhelp::kLogDebug, "session_context::on_request_complete") << "http, leave on_request_complete ";
}

session_context* start_session(const std::shared_ptr<session_context>& s) {
  return s->_invoke(false) ? s.get() : nullptr;
}

void default_http_complete_proc(long context, session_context* session) {
  MEV_WLOG_AS(mevhelp::kLogError, "default_http_complete_proc")
      << L"http, dummy complete proc get called, session:" << static_cast<void*>(session)
      << L"context:" << context;
}
