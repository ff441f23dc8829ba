#include "http/http_session_mgr.h"

#include <tidepump/tidepump.h>

#include "http/client_access.h"
#include "mevhelp/mevtrace.h"

http_session_mgr& get_http_session_mgr() {
  static http_session_mgr mgr;
  return mgr;
}

http_session_mgr::http_session_mgr() {
  // The manager is never deleted by a release: it holds one reference on itself from the
  // start, also when there is no component to subscribe to.
  AddRef();
  com_ptr<mevIHttpClient> client = get_http_client();
  if (!client) return;
  advise_sink(client.get(), this, mevhttp::guid(mevhttp::kClientEventId), &cookie_);
}

http_session_mgr::~http_session_mgr() {
  com_ptr<mevIHttpClient> client = get_http_client();
  if (client) unadvise_sink(client.get(), mevhttp::guid(mevhttp::kClientEventId), cookie_);
  clear();
  uninit();
}

bool http_session_mgr::init() {
  if (state_ != 0) return true;
  MEV_LOG_AS(mevhelp::kLogInfo, "http_session_mgr::init") << "http, inited";
  state_ = 1;
  mainthread_ = tidepump::hook_message_loop({}).thread;
  return true;
}

void http_session_mgr::uninit() {
  MEV_LOG_AS(mevhelp::kLogInfo, "http_session_mgr::uninit") << "http, uninited";
  tidepump::run_on_thread(
      mainthread_, [] { tidepump::unhook_message_loop(); }, 0);
  state_ = 2;
}

bool http_session_mgr::add_session(const std::shared_ptr<session_context>& s) {
  std::lock_guard lock(lock_);
  if (s != nullptr && sessions_.count(s.get()) != 0) {
    MEV_LOG_AS(mevhelp::kLogWarning, "http_session_mgr::add_session")
        << "http, duplication. cancel adding session:" << static_cast<void*>(s.get());
    return true;
  }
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
    removed = std::move(it->second);
    sessions_.erase(it);
    MEV_LOG_AS(mevhelp::kLogDebug, "http_session_mgr::remove") << "http, SESSION deleted " << static_cast<void*>(p);
  }
  // Destroyed here, outside the lock, unless an answer or accessor still holds it; then the
  // last holder destroys it.
  return true;
}

void http_session_mgr::clear() {
  MEV_LOG_AS(mevhelp::kLogDebug, "http_session_mgr::clear") << "http, SESSIONS clear";
  std::map<session_context*, std::shared_ptr<session_context>> dropped;
  {
    std::lock_guard lock(lock_);
    dropped.swap(sessions_);
  }
}

bool http_session_mgr::is_session_valid(session_context* p) {
  std::lock_guard lock(lock_);
  return sessions_.count(p) != 0;
}

std::shared_ptr<session_context> http_session_mgr::find(session_context* p) {
  if (p == nullptr) return nullptr;
  std::lock_guard lock(lock_);
  auto it = sessions_.find(p);
  return it == sessions_.end() ? nullptr : it->second;
}

std::shared_ptr<session_context> http_session_mgr::find_by_handle(std::uintptr_t handle) {
  if (handle == 0) return nullptr;
  std::lock_guard lock(lock_);
  for (auto& [p, s] : sessions_) {
    if (s->handle_.load() == handle) return s;
  }
  return nullptr;
}

mevHRESULT http_session_mgr::OnReceive(mevHANDLE handle, std::uint32_t error, mevIHttpBody* body,
                                       std::uint32_t code) {
  MEV_LOG_AS(mevhelp::kLogDebug, "http_session_mgr::OnReceive") << "http, OnReceive enter.";
  { std::lock_guard wait_for_registration(send_gate_); }
  std::shared_ptr<session_context> s = find_by_handle(handle);
  if (!s) {
    MEV_LOG_AS(mevhelp::kLogError, "http_session_mgr::OnReceive")
        << "http, handle:" << reinterpret_cast<void*>(handle) << ", pcontext:0 ";
    return mevE_FAIL;
  }
  s->error_ = error;
  s->code_ = code;
  if (body != nullptr) {
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (body->GetData(&data, &size) < 0) size = 0;
    response_chunk* chunk = make_response_chunk(data, data != nullptr ? size : 0);
    if (chunk != nullptr) {
      free_response_chunks(s->response_);
      s->response_ = chunk;
      s->state_ = 7;
    }
  }
  const response_chunk* r = s->response_;
  MEV_LOG_AS(code == 200 ? 1 : 8, "http_session_mgr::OnReceive")
      << "code:" << code << ", user-context:" << s->user_context_
      << ", buf:" << static_cast<const void*>(r != nullptr ? r->data : nullptr)
      << ", len:" << (r != nullptr ? r->size : 0);
  s->on_request_complete();
  MEV_LOG_AS(mevhelp::kLogDebug, "http_session_mgr::OnReceive") << "http, OnReceive leave.";
  return 0;
}
