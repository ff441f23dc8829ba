// The exported accessors over a live session.
//
// Each looks its session up in the registry and works on it while holding it, so a session
// removed meanwhile by another thread stays alive until the accessor is done.
#include <memory>

#include "http/http_session_mgr.h"
#include "http/session_context.h"
#include "mevhelp/httputilx.h"
#include "mevhelp/mevtrace.h"

namespace {

// The raw pointer is only a lookup key here and is not dereferenced, so it may belong to a session
// already gone. The result is then empty, and each caller must test it before touching a field.
std::shared_ptr<session_context> live(session_context* s) {
  return get_http_session_mgr().lookup(s);
}

// Prints the address alone; s has failed the lookup, so nothing behind it may be read.
void log_invalid(const char* function, session_context* s) {
  MEV_LOG_AS(mevhelp::kLogError, function) << "http, invalid session!! " << static_cast<void*>(s);
}

}  // namespace

// The callback given out for a session that is not alive: logs its call and does nothing else.
void default_http_complete_proc(long context, session_context* session) {
  MEV_WLOG_AS(mevhelp::kLogError, "default_http_complete_proc")
      << L"http, dummy complete proc get called, session:" << static_cast<void*>(session)
      << L"context:" << context;
}

// A session that is not alive gives 0, which only the log line tells apart from a stored 0. The
// error, result, state and user context getters follow the same rule.
unsigned long get_http_code(session_context* s) {
  if (auto p = live(s)) return p->code_;
  log_invalid("get_http_code", s);
  return 0;
}

unsigned long get_http_error(session_context* s) {
  if (auto p = live(s)) return p->error_;
  log_invalid("get_http_error", s);
  return 0;
}

unsigned long get_http_result(session_context* s) {
  if (auto p = live(s)) return p->result_;
  log_invalid("get_http_result", s);
  return 0;
}

unsigned long get_http_state(session_context* s) {
  if (auto p = live(s)) return static_cast<unsigned long>(p->state_);
  log_invalid("get_http_state", s);
  return 0;
}

unsigned long get_user_context(session_context* s) {
  if (auto p = live(s)) return p->user_context_;
  MEV_LOG_AS(mevhelp::kLogError, "get_user_context")
      << "http, get_user_context, invalid session!! ";
  return 0;
}

// Returns a pointer to the session's own buffer, not a copy. The hold in p ends on return, so the
// bytes last only while something else keeps the session and its post data. For a session that is
// not alive, size is left as the caller set it.
void* get_post_data(session_context* s, unsigned long& size) {
  if (auto p = live(s)) {
    size = p->post_data_.size();
    return p->post_data_.data();
  }
  MEV_LOG_AS(mevhelp::kLogError, "get_post_data") << "http, get_post_data, invalid session!! ";
  return nullptr;
}

void* get_response_data(session_context* s, int& length) {
  if (auto p = live(s)) {
    // A live session with no response gives null and length 0; one that is not alive also gives
    // null but leaves length unchanged.
    const ResponseChunk* r = p->response_.get();
    length = r != nullptr ? static_cast<int>(r->size) : 0;
    return r != nullptr ? r->data : nullptr;
  }
  log_invalid("get_response_data", s);
  return nullptr;
}

TX::CStringT get_url(session_context* s) {
  // The string is built before p lets go, so the result does not depend on the session afterwards.
  if (auto p = live(s)) return TX::CStringT(p->url_);
  log_invalid("get_url", s);
  return TX::CStringT();
}

bool set_url(session_context* s, const TX::CStringT& url) {
  if (auto p = live(s)) {
    p->url_ = url;
    return true;
  }
  MEV_LOG_AS(mevhelp::kLogError, "set_url") << "http, set_url, invalid session!! ";
  return false;
}

void set_auto_delete(session_context* s, bool auto_delete) {
  if (auto p = live(s)) {
    p->auto_delete_ = auto_delete;
    return;
  }
  MEV_LOG_AS(mevhelp::kLogError, "set_auto_delete") << "http, set_auto_delete, invalid session!! ";
}

http_complete_proc_t get_complete_proc(session_context* s) {
  if (auto p = live(s)) return p->complete_proc_;
  MEV_WLOG_AS(mevhelp::kLogError, "get_complete_proc")
      << L"http, get_complete_proc, invalid session!! " << static_cast<void*>(s);
  // A real callable, not an empty one, so the caller can invoke the result even when the session
  // was gone.
  return default_http_complete_proc;
}

void set_timeout(session_context*, unsigned long) {}
