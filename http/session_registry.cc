// The registry of http_session_mgr: the live sessions, by pointer and by request handle.
#include "http/client_access.h"
#include "http/http_log.h"
#include "http/http_session_mgr.h"

bool http_session_mgr::add_session(const std::shared_ptr<session_context>& s) {
  std::lock_guard lock(lock_);
  if (s != nullptr && sessions_.contains(s.get())) {
    HTTP_LOG(mevhelp::kLogWarning, "http_session_mgr::add_session")
        << "http, duplication. cancel adding session:" << static_cast<void*>(s.get());
    return true;
  }
  sessions_.emplace(s.get(), s);
  return true;
}

std::shared_ptr<session_context> http_session_mgr::take(session_context* p) {
  std::lock_guard lock(lock_);
  auto it = sessions_.find(p);
  if (it == sessions_.end()) return nullptr;
  std::shared_ptr<session_context> taken = std::move(it->second);
  sessions_.erase(it);
  by_handle_.erase(taken->handle_.load());
  HTTP_LOG(mevhelp::kLogDebug, "http_session_mgr::remove")
      << "http, SESSION deleted " << static_cast<void*>(p);
  return taken;
}

bool http_session_mgr::end_session(session_context* p) {
  std::shared_ptr<session_context> ended = take(p);
  if (!ended) return false;
  // The transfer stops at once and gives back its connection and memory; its answer, if one
  // is still raised, finds no session.
  if (const std::uintptr_t handle = ended->handle_.load(); handle != 0) {
    if (ComPtr<mevIHttpClient> client = get_http_client()) client->CloseRequest(handle);
  }
  // Destroyed here, outside the lock, unless an answer or accessor still holds it; then the
  // last holder destroys it.
  return true;
}

bool http_session_mgr::remove(session_context* p) {
  if (end_session(p)) return true;
  HTTP_LOG(mevhelp::kLogWarning, "http_session_mgr::remove")
      << "pcontext not found! has been detached? " << static_cast<void*>(p);
  return false;
}

void http_session_mgr::clear() {
  HTTP_LOG(mevhelp::kLogDebug, "http_session_mgr::clear") << "http, SESSIONS clear";
  Registry dropped;
  {
    std::lock_guard lock(lock_);
    dropped.swap(sessions_);
    by_handle_.clear();
  }
}

bool http_session_mgr::is_session_valid(session_context* p) {
  std::lock_guard lock(lock_);
  return sessions_.contains(p);
}

std::shared_ptr<session_context> http_session_mgr::lookup(session_context* p) {
  if (p == nullptr) return nullptr;
  std::lock_guard lock(lock_);
  auto it = sessions_.find(p);
  return it == sessions_.end() ? nullptr : it->second;
}

std::shared_ptr<session_context> http_session_mgr::find_by_handle(std::uintptr_t handle) {
  if (handle == 0) return nullptr;
  std::lock_guard lock(lock_);
  auto it = by_handle_.find(handle);
  return it == by_handle_.end() ? nullptr : sessions_.at(it->second);
}

bool http_session_mgr::set_handle(session_context* p, std::uintptr_t handle) {
  std::lock_guard lock(lock_);
  auto it = sessions_.find(p);
  if (it == sessions_.end()) return false;
  by_handle_.erase(p->handle_.load());
  p->handle_.store(handle);
  by_handle_[handle] = p;
  return true;
}
