// The exported functions that start, resend and cancel requests: they build sessions and hand
// them to the life cycle of http_session_mgr.h.
#include <tidepump/tidepump.h>

#include <memory>

#include "http/http_session_mgr.h"
#include "http/session_context.h"
#include "mevhelp/httputilx.h"
#include "mevhelp/mevtrace.h"

namespace {
constexpr const char kDefaultHeaders[] =
    "Content-Type: application/x-www-form-urlencoded;charset:utf-8";
}

session_context* invoke2(const char* url, const char* headers, const void* post_data,
                         unsigned long post_size, unsigned long flags, http_complete_proc_t proc,
                         unsigned long user_context, http_method_t method,
                         unsigned long /*timeout*/, bool set_connect_timeout) {
  http_session_mgr& mgr = get_http_session_mgr();
  mgr.init();
  const bool build_only = (flags & kInvokeBuildOnly) != 0;
  if (!proc && !build_only) {
    MEV_LOG_AS(mevhelp::kLogError, "invoke2") << "http, proc is null!";
    return nullptr;
  }
  if (url == nullptr || url[0] == '\0') {
    MEV_LOG_AS(mevhelp::kLogError, "invoke2") << "url is empty!";
    return nullptr;
  }
  if (get_http_method_name(method) == nullptr) {
    MEV_LOG_AS(mevhelp::kLogError, "invoke2")
        << "http, invalid method: " << static_cast<int>(method);
    return nullptr;
  }
  auto s = std::make_shared<session_context>();
  s->complete_proc_ = std::move(proc);
  s->user_context_ = user_context;
  s->build_only_ = build_only;
  s->headers_ = (headers != nullptr && headers[0] != '\0') ? headers : kDefaultHeaders;
  s->method_ = method;
  s->url_ = url;
  s->post_data_.assign(post_data, static_cast<std::uint32_t>(post_size));
  s->state_ = SessionState::kStarted;
  s->set_connect_timeout_ = set_connect_timeout;
  if (s->build_only_) return nullptr;  // nobody can reach it: it is destroyed here

  const std::uint32_t main = mgr.mainthread();
  if (main == 0) {
    mevhelp::assert_report(__FILE__, __LINE__, "invoke2", "mainthread != tidepump::thread_id()");
  }
  if (tidepump::thread_id() == main) return start_session(s);

  MEV_LOG_AS(mevhelp::kLogInfo, "invoke2")
      << "http, invoke2() from other thread. deliver to main thread";
  session_context* result = s.get();
  // The queued callable holds the session until the main thread has sent it; if the main
  // loop is gone the callable, and with it the session, is destroyed at once.
  if (!tidepump::run_on_thread(
          main, [s = std::move(s)] { start_session(s); }, 0)) {
    return nullptr;
  }
  return result;
}

bool reinvoke(session_context* p) {
  std::shared_ptr<session_context> s = get_http_session_mgr().lookup(p);
  if (!s) {
    MEV_LOG_AS(mevhelp::kLogError, "reinvoke") << "http, reinvoke, invalid session!! ";
    return false;
  }
  s->state_ = SessionState::kNew;
  s->_invoke(true);
  return true;
}

bool cancel_http_request(session_context* s) {
  MEV_LOG_AS(mevhelp::kLogDebug, "cancel_http_request")
      << "cancel request:" << static_cast<void*>(s);
  return get_http_session_mgr().remove(s);
}
