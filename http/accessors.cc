// The exported accessors over a live session.
//
// Each looks its session up in the registry and works on it while holding it, so a session
// removed meanwhile by another thread stays alive until the accessor is done; the fields that
// an answer changes are read under the session's own lock.
#include <memory>

#include "http/http_log.h"
#include "http/http_session_mgr.h"
#include "http/session_context.h"
#include "mevhelp/httputilx.h"

namespace {

std::shared_ptr<session_context> live(session_context* s) {
  return get_http_session_mgr().lookup(s);
}

void log_invalid(const char* function, session_context* s) {
  HTTP_LOG(mevhelp::kLogError, function) << "http, invalid session!! " << static_cast<void*>(s);
}

// Reads `field` of a live session under its lock; `neutral` (after the error line of
// `function`) for any other pointer.
template <class Read, class Result>
Result read_or(session_context* s, const char* function, Read read, Result neutral) {
  if (auto p = live(s)) {
    std::lock_guard lock(p->mutex_);
    return read(*p);
  }
  log_invalid(function, s);
  return neutral;
}

}  // namespace

// The callback given out for a session that is not alive: logs its call and does nothing else.
void default_http_complete_proc(long context, session_context* session) {
  HTTP_WLOG(mevhelp::kLogError, "default_http_complete_proc")
      << L"http, dummy complete proc get called, session:" << static_cast<void*>(session)
      << L"context:" << context;
}

unsigned long get_http_code(session_context* s) {
  return read_or(
      s, "get_http_code", [](const session_context& p) { return p.code_; }, 0u);
}

unsigned long get_http_error(session_context* s) {
  return read_or(
      s, "get_http_error", [](const session_context& p) { return p.error_; }, 0u);
}

unsigned long get_http_result(session_context* s) {
  return read_or(
      s, "get_http_result", [](const session_context& p) { return p.result_; }, 0u);
}

unsigned long get_http_state(session_context* s) {
  return read_or(
      s, "get_http_state",
      [](const session_context& p) { return static_cast<std::uint32_t>(p.state_); }, 0u);
}

unsigned long get_user_context(session_context* s) {
  if (auto p = live(s)) return p->user_context_;
  HTTP_LOG(mevhelp::kLogError, "get_user_context") << "http, get_user_context, invalid session!! ";
  return 0;
}

void* get_post_data(session_context* s, unsigned long& size) {
  if (auto p = live(s)) {
    std::lock_guard lock(p->mutex_);
    size = p->post_data_.size();
    return p->post_data_.data();
  }
  HTTP_LOG(mevhelp::kLogError, "get_post_data") << "http, get_post_data, invalid session!! ";
  return nullptr;
}

void* get_response_data(session_context* s, int& length) {
  if (auto p = live(s)) {
    std::lock_guard lock(p->mutex_);
    const ResponseChunk* r = p->response_.get();
    length = r != nullptr ? static_cast<int>(r->size) : 0;
    return r != nullptr ? r->data : nullptr;
  }
  log_invalid("get_response_data", s);
  return nullptr;
}

std::string_view get_response_body(session_context* s) {
  return read_or(
      s, "get_response_body",
      [](const session_context& p) {
        const ResponseChunk* r = p.response_.get();
        return r != nullptr ? std::string_view(r->data, response_chunk_bytes(*r))
                            : std::string_view();
      },
      std::string_view());
}

TX::CStringT get_url(session_context* s) {
  return read_or(
      s, "get_url", [](const session_context& p) { return TX::CStringT(p.url_); }, TX::CStringT());
}

bool set_url(session_context* s, const TX::CStringT& url) {
  if (auto p = live(s)) {
    std::lock_guard lock(p->mutex_);
    p->url_ = url;
    return true;
  }
  HTTP_LOG(mevhelp::kLogError, "set_url") << "http, set_url, invalid session!! ";
  return false;
}

void set_auto_delete(session_context* s, bool auto_delete) {
  if (auto p = live(s)) {
    std::lock_guard lock(p->mutex_);
    p->auto_delete_ = auto_delete;
    return;
  }
  HTTP_LOG(mevhelp::kLogError, "set_auto_delete") << "http, set_auto_delete, invalid session!! ";
}

http_complete_proc_t get_complete_proc(session_context* s) {
  if (auto p = live(s)) return p->complete_proc_;
  HTTP_WLOG(mevhelp::kLogError, "get_complete_proc")
      << L"http, get_complete_proc, invalid session!! " << static_cast<void*>(s);
  return default_http_complete_proc;
}

void set_timeout(session_context*, unsigned long) {}
