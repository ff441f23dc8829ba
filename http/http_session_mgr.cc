/*
 * Sends HTTP sessions through a client component and matches each answer to its session by request
 * handle. _invoke holds answer_gate_ while it sends, stores the handle and registers the session.
 * OnReceive waits at that gate, finds the session under lock_, stores the answer and runs
 * on_request_complete, by then with both locks released. Where the two nest, answer_gate_ is taken
 * before lock_, and neither is recursive.
 */
#include "http/http_session_mgr.h"

#include <tidepump/tidepump.h>

#include "http/client_access.h"
#include "mevhelp/mevtrace.h"

namespace {

constexpr std::uint32_t kConnectTimeoutSeconds = 120;

// A chunk holding a copy of the bytes of an answer's body object; null when memory is short.
ResponseChunkPtr copy_answer(mevIHttpBody& body) {
  const void* data = nullptr;
  std::uint32_t size = 0;
  // A failed read counts as an empty body, which still gives a chunk, so store_answer marks the
  // session answered.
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
  advise_sink(client.get(), this, mevhttp::guid(mevhttp::kClientEventId), &cookie_);
}

// Unsubscribes before the registry is emptied, with the cookie that the constructor's advise_sink
// filled in.
http_session_mgr::~http_session_mgr() {
  ComPtr<mevIHttpClient> client = get_http_client();
  if (client) unadvise_sink(client.get(), mevhttp::guid(mevhttp::kClientEventId), cookie_);
  clear();
  uninit();
}

bool http_session_mgr::init() {
  // Only kNew passes, so a call after uninit also returns true but hooks nothing.
  if (state_ != ManagerState::kNew) return true;
  MEV_LOG_AS(mevhelp::kLogInfo, "http_session_mgr::init") << "http, inited";
  state_ = ManagerState::kInited;
  mainthread_ = tidepump::hook_message_loop({}).thread;
  return true;
}

void http_session_mgr::uninit() {
  MEV_LOG_AS(mevhelp::kLogInfo, "http_session_mgr::uninit") << "http, uninited";
  // The loop must be unhooked on the thread that init hooked, which need not be the calling one.
  tidepump::run_on_thread(
      mainthread_, [] { tidepump::unhook_message_loop(); }, 0);
  state_ = ManagerState::kUninited;
}

bool http_session_mgr::add_session(const std::shared_ptr<session_context>& s) {
  std::lock_guard lock(lock_);
  if (s != nullptr && sessions_.count(s.get()) != 0) {
    MEV_LOG_AS(mevhelp::kLogWarning, "http_session_mgr::add_session")
        << "http, duplication. cancel adding session:" << static_cast<void*>(s.get());
    return true;
  }
  // The key is the session's own address and the value keeps it alive, so no other session can get
  // that address while the entry exists.
  sessions_.emplace(s.get(), s);
  return true;
}

bool http_session_mgr::remove(session_context* p) {
  std::shared_ptr<session_context> removed;
  {
    std::lock_guard lock(lock_);
    auto it = sessions_.find(p);
    if (it == sessions_.end()) {
      MEV_LOG_AS(mevhelp::kLogWarning, "http_session_mgr::remove")
          << "pcontext not found! has been detached? " << static_cast<void*>(p);
      return false;
    }
    // Moved out before the erase, which would otherwise drop the reference, and perhaps destroy
    // the session, under lock_.
    removed = std::move(it->second);
    sessions_.erase(it);
    MEV_LOG_AS(mevhelp::kLogDebug, "http_session_mgr::remove")
        << "http, SESSION deleted " << static_cast<void*>(p);
  }
  // Destroyed here, outside the lock, unless an answer or accessor still holds it; then the
  // last holder destroys it.
  return true;
}

void http_session_mgr::clear() {
  MEV_LOG_AS(mevhelp::kLogDebug, "http_session_mgr::clear") << "http, SESSIONS clear";
  // Declared outside the inner block, so the sessions are released after lock_ is.
  std::map<session_context*, std::shared_ptr<session_context>> dropped;
  {
    std::lock_guard lock(lock_);
    dropped.swap(sessions_);
  }
}

// Compares the address without dereferencing it, so `p` may point to a destroyed session. The
// result can be outdated on return; lookup is the one that keeps the session alive.
bool http_session_mgr::is_session_valid(session_context* p) {
  std::lock_guard lock(lock_);
  return sessions_.count(p) != 0;
}

std::shared_ptr<session_context> http_session_mgr::lookup(session_context* p) {
  if (p == nullptr) return nullptr;
  std::lock_guard lock(lock_);
  auto it = sessions_.find(p);
  return it == sessions_.end() ? nullptr : it->second;
}

std::shared_ptr<session_context> http_session_mgr::find_by_handle(std::uintptr_t handle) {
  // 0 is what handle_ holds before a first send, so it names no request.
  if (handle == 0) return nullptr;
  std::lock_guard lock(lock_);
  for (auto& [p, s] : sessions_) {
    if (s->handle_.load() == handle) return s;
  }
  return nullptr;
}

// With auto_delete_, an answer may complete and unregister the session before this returns, so the
// pointer is sure to be valid only while the caller keeps `s`.
session_context* start_session(const std::shared_ptr<session_context>& s) {
  return s->_invoke(false) ? s.get() : nullptr;
}

bool session_context::_invoke(bool resend) {
  http_session_mgr& mgr = get_http_session_mgr();
  static const mevGUID body_id = mevhttp::guid(mevhttp::kBodyInterfaceId);
  ComPtr<mevIHttpClient> client = get_http_client();
  ComPtr<mevIHttpBody> body;
  if (client) client->QueryInterface(body_id, body.out());
  if (!client || !body) {
    MEV_LOG_AS(mevhelp::kLogError, "session_context::_invoke")
        << "http, mevIHttpBody is null. http invoke failed!";
    return false;
  }
  body->Reset(0);
  body->SetData(post_data_.data(), post_data_.size());

  // Without the gate, an answer raised before add_session would find no session, and OnReceive
  // would drop it with mevE_FAIL. Nothing inside may reach OnReceive on this same thread, as it
  // would wait for itself.
  return mgr.hold_answers_while([&] {
    mevHANDLE handle = 0;
    // A method outside the table gives null: nothing is sent, handle stays 0 and the send fails
    // below.
    const char* method = get_http_method_name(method_);
    if (method != nullptr) {
      client->SendRequest(url_.c_str(), method, headers_.c_str(), body.get(), &handle);
    }
    // Comes after SendRequest, which needs the body, and before the handle test, so a failed send
    // wipes it too.
    wipe_ticket_request();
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
    // Stored before add_session, so the registry never shows a new session without its handle. On
    // a resend the new handle replaces the old one, and a late answer to the former request no
    // longer matches.
    handle_.store(handle);
    if (!resend) {
      MEV_LOG_AS(mevhelp::kLogDebug, "session_context::_invoke")
          << "http, handle:" << reinterpret_cast<void*>(handle)
          << ", session:" << static_cast<void*>(this) << " added";
      // shared_from_this needs the session to be owned by a shared_ptr already, as start_session's
      // parameter ensures.
      mgr.add_session(shared_from_this());
      return true;
    }
    MEV_ASSERT_AS(get_http_session_mgr().is_session_valid(this), "session_context::_invoke");
    return false;
  });
}

mevHRESULT http_session_mgr::OnReceive(mevHANDLE handle, std::uint32_t error, mevIHttpBody* body,
                                       std::uint32_t code) {
  MEV_LOG_AS(mevhelp::kLogDebug, "http_session_mgr::OnReceive") << "http, OnReceive enter.";
  { std::lock_guard wait_for_registration(answer_gate_); }
  // This reference keeps the session alive to the end of the call, even when the callback or
  // another thread removes it.
  std::shared_ptr<session_context> s = find_by_handle(handle);
  if (!s) {
    MEV_LOG_AS(mevhelp::kLogError, "http_session_mgr::OnReceive")
        << "http, handle:" << reinterpret_cast<void*>(handle) << ", pcontext:0 ";
    return mevE_FAIL;
  }
  s->store_answer(error, code, body != nullptr ? copy_answer(*body) : nullptr);
  // The logged length includes the 31 counted zeros: a 5-byte body shows as 36.
  const ResponseChunk* r = s->response_.get();
  // Any code but 200, even 204, is logged as an error; completion is the same for all.
  MEV_LOG_AS(code == 200 ? mevhelp::kLogDebug : mevhelp::kLogError, "http_session_mgr::OnReceive")
      << "code:" << code << ", user-context:" << s->user_context_
      << ", buf:" << static_cast<const void*>(r != nullptr ? r->data : nullptr)
      << ", len:" << (r != nullptr ? r->size : 0);
  s->on_request_complete();
  MEV_LOG_AS(mevhelp::kLogDebug, "http_session_mgr::OnReceive") << "http, OnReceive leave.";
  return mevS_OK;
}

// The caller must hold a reference, as OnReceive does, because remove may drop the registry's
// while `this` is still in use.
void session_context::on_request_complete() {
  MEV_LOG_AS(mevhelp::kLogDebug, "session_context::on_request_complete")
      << "http, enter on_request_complete ";
  if (complete_proc_) {
    complete_proc_(static_cast<long>(user_context_), this);
  } else {
    MEV_LOG_AS(mevhelp::kLogError, "session_context::on_request_complete")
        << "http, complete_proc_ is invalid. ";
  }
  // Read after the callback, so a callback can still change it. A session without a callback is
  // ended here as well.
  if (auto_delete_) {
    ComPtr<mevIHttpClient> client = get_http_client();
    if (client) client->CloseRequest(handle_.load());
    http_session_mgr& mgr = get_http_session_mgr();
    // A callback may have cancelled its own session already.
    if (mgr.is_session_valid(this)) mgr.remove(this);
  }
  MEV_LOG_AS(mevhelp::kLogDebug, "session_context::on_request_complete")
      << "http, leave on_request_complete ";
}
