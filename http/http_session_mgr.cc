#include "http/http_session_mgr.h"

#include <tidepump/tidepump.h>

#include "http/client_access.h"
#include "http/http_log.h"

namespace {

constexpr std::uint32_t kConnectTimeoutSeconds = 120;

// A chunk holding a copy of the bytes of an answer's body object; null when memory is short.
ResponseChunkPtr copy_answer(mevIHttpBody& body) {
  const void* data = nullptr;
  std::uint32_t size = 0;
  if (body.GetData(&data, &size) < 0) size = 0;
  return make_response_chunk(data, data != nullptr ? size : 0);
}

}  // namespace

http_session_mgr& get_http_session_mgr() {
  static http_session_mgr mgr;
  return mgr;
}

http_session_mgr::http_session_mgr() {
  // The manager is never deleted by a release: it holds one reference on itself from the
  // start, also when there is no component to subscribe to.
  AddRef();
  ComPtr<mevIHttpClient> client = get_http_client();
  if (!client) return;
  subscribed_ =
      advise_sink(client.get(), this, mevhttp::guid(mevhttp::kClientEventId), &cookie_) >= 0;
}

http_session_mgr::~http_session_mgr() {
  if (state_ != ManagerState::kUninited) uninit();
}

bool http_session_mgr::init() {
  if (state_ != ManagerState::kNew) return true;
  HTTP_LOG(mevhelp::kLogInfo, "http_session_mgr::init") << "http, inited";
  state_ = ManagerState::kInited;
  mainthread_ = tidepump::hook_message_loop({}).thread;
  return true;
}

void http_session_mgr::uninit() {
  HTTP_LOG(mevhelp::kLogInfo, "http_session_mgr::uninit") << "http, uninited";
  state_ = ManagerState::kUninited;
  ComPtr<mevIHttpClient> client = get_http_client();
  // No answer reaches the manager once this returns; one being delivered on the component's
  // thread (its callback running) has been waited for.
  if (client && subscribed_) {
    unadvise_sink(client.get(), mevhttp::guid(mevhttp::kClientEventId), cookie_);
    subscribed_ = false;
  }
  Registry ended;
  {
    std::lock_guard lock(lock_);
    ended.swap(sessions_);
    by_handle_.clear();
  }
  for (auto& [p, s] : ended) {
    if (const std::uintptr_t handle = s->handle_.load(); handle != 0 && client) {
      client->CloseRequest(handle);
    }
  }
  ended.clear();
  tidepump::run_on_thread(
      mainthread_.load(), [] { tidepump::unhook_message_loop(); }, 0);
}

session_context* start_session(const std::shared_ptr<session_context>& s) {
  if (s->_invoke(false)) return s.get();
  get_http_session_mgr().end_session(s.get());
  return nullptr;
}

bool session_context::_invoke(bool resend) {
  http_session_mgr& mgr = get_http_session_mgr();
  static const mevGUID body_id = mevhttp::guid(mevhttp::kBodyInterfaceId);
  ComPtr<mevIHttpClient> client = get_http_client();
  ComPtr<mevIHttpBody> body;
  if (client) client->QueryInterface(body_id, body.out());
  if (!client || !body) {
    HTTP_LOG(mevhelp::kLogError, "session_context::_invoke")
        << "http, mevIHttpBody is null. http invoke failed!";
    return false;
  }

  return mgr.hold_answers_while([&] {
    mevHANDLE handle = 0;
    const char* method = get_http_method_name(method_);
    {
      std::lock_guard lock(mutex_);
      body->Reset(0);
      body->SetData(post_data_.data(), post_data_.size());
      if (method != nullptr) {
        client->SendRequest(url_.c_str(), method, headers_.c_str(), body.get(), &handle);
      }
      wipe_ticket_request();
    }
    if (handle == 0) {
      HTTP_LOG(mevhelp::kLogError, "session_context::_invoke") << "http, invoke2";
      return false;
    }
    if (set_connect_timeout_) {
      HTTP_LOG(mevhelp::kLogDebug, "session_context::_invoke")
          << "http, handle:" << reinterpret_cast<void*>(handle)
          << ", session:" << static_cast<void*>(this) << ", set connection timeout to "
          << kConnectTimeoutSeconds;
      client->SetOption(handle, mevhttp::kOptionConnectTimeout, kConnectTimeoutSeconds);
    }
    const bool registered = mgr.set_handle(this, handle);
    // Cancelled while it was being sent: its request must not run on unowned.
    if (!registered) client->CloseRequest(handle);
    if (!resend) {
      HTTP_LOG(mevhelp::kLogDebug, "session_context::_invoke")
          << "http, handle:" << reinterpret_cast<void*>(handle)
          << ", session:" << static_cast<void*>(this) << " added";
      return registered;
    }
    HTTP_ASSERT(get_http_session_mgr().is_session_valid(this), "session_context::_invoke");
    return false;
  });
}

mevHRESULT http_session_mgr::OnReceive(mevHANDLE handle, std::uint32_t error, mevIHttpBody* body,
                                       std::uint32_t code) {
  HTTP_LOG(mevhelp::kLogDebug, "http_session_mgr::OnReceive") << "http, OnReceive enter.";
  std::shared_ptr<session_context> s = find_by_handle(handle);
  if (!s) {
    // Its session may still be being filed under this handle by the thread that sent it.
    { std::lock_guard wait_for_filing(answer_gate_); }
    s = find_by_handle(handle);
  }
  if (!s) {
    HTTP_LOG(mevhelp::kLogError, "http_session_mgr::OnReceive")
        << "http, handle:" << reinterpret_cast<void*>(handle) << ", pcontext:0 ";
    return mevE_FAIL;
  }
  const session_context::BodyView held =
      s->store_answer(error, code, body != nullptr ? copy_answer(*body) : nullptr);
  HTTP_LOG(code == 200 ? mevhelp::kLogDebug : mevhelp::kLogError, "http_session_mgr::OnReceive")
      << "code:" << code << ", user-context:" << s->user_context_ << ", buf:" << held.data
      << ", len:" << held.size;
  s->on_request_complete();
  HTTP_LOG(mevhelp::kLogDebug, "http_session_mgr::OnReceive") << "http, OnReceive leave.";
  return mevS_OK;
}

void session_context::on_request_complete() {
  HTTP_LOG(mevhelp::kLogDebug, "session_context::on_request_complete")
      << "http, enter on_request_complete ";
  if (complete_proc_) {
    complete_proc_(static_cast<long>(user_context_), this);
  } else {
    HTTP_LOG(mevhelp::kLogError, "session_context::on_request_complete")
        << "http, complete_proc_ is invalid. ";
  }
  bool auto_delete;
  {
    std::lock_guard lock(mutex_);
    auto_delete = auto_delete_;
  }
  // Ends the request and the session; a callback may have cancelled its own session already.
  if (auto_delete) get_http_session_mgr().end_session(this);
  HTTP_LOG(mevhelp::kLogDebug, "session_context::on_request_complete")
      << "http, leave on_request_complete ";
}
