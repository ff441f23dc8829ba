// The exported functions that start, resend and cancel requests: they build sessions and hand
// them to the life cycle of http_session_mgr.h.
#include <tidepump/tidepump.h>

#include <cstdint>
#include <memory>

#include "http/http_log.h"
#include "http/http_session_mgr.h"
#include "http/session_context.h"
#include "mevhelp/httputilx.h"

namespace {

constexpr const char kDefaultHeaders[] =
    "Content-Type: application/x-www-form-urlencoded;charset:utf-8";
// The component takes a body whose length fits in 32 bits.
bool fits_the_component(unsigned long size) {
  if constexpr (sizeof(unsigned long) > sizeof(std::uint32_t)) return size <= UINT32_MAX;
  return true;
}

// A registered session on its way to the main loop. The loop starts it unless it was
// cancelled meanwhile; a hand-over that the loop destroys without running (its thread has
// ended, or was never hooked) drops the session, so that nothing waits for a send that never
// comes.
class HandOver {
 public:
  explicit HandOver(std::shared_ptr<session_context> s)
      : pending_(std::make_shared<Pending>(std::move(s))) {}
  void operator()() const { pending_->start(); }

 private:
  struct Pending {
    explicit Pending(std::shared_ptr<session_context> s) : session(std::move(s)) {}
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending() {
      // A session cancelled meanwhile is gone already and needs no word.
      if (started || !get_http_session_mgr().end_session(session.get())) return;
      HTTP_LOG(mevhelp::kLogError, "invoke2")
          << "http, main thread's message loop is gone, session dropped:"
          << static_cast<void*>(session.get());
    }
    void start() {
      started = true;
      if (get_http_session_mgr().is_session_valid(session.get())) start_session(session);
    }
    std::shared_ptr<session_context> session;
    bool started = false;
  };
  std::shared_ptr<Pending> pending_;
};

}  // namespace

session_context* invoke2(const char* url, const char* headers, const void* post_data,
                         unsigned long post_size, unsigned long flags, http_complete_proc_t proc,
                         unsigned long user_context, http_method_t method,
                         unsigned long /*timeout*/, bool set_connect_timeout) {
  http_session_mgr& mgr = get_http_session_mgr();
  mgr.init();
  const bool build_only = (flags & kInvokeBuildOnly) != 0;
  if (!proc && !build_only) {
    HTTP_LOG(mevhelp::kLogError, "invoke2") << "http, proc is null!";
    return nullptr;
  }
  if (url == nullptr || url[0] == '\0') {
    HTTP_LOG(mevhelp::kLogError, "invoke2") << "url is empty!";
    return nullptr;
  }
  if (get_http_method_name(method) == nullptr) {
    HTTP_LOG(mevhelp::kLogError, "invoke2") << "http, invalid method: " << static_cast<int>(method);
    return nullptr;
  }
  if (post_data == nullptr && post_size != 0) {
    HTTP_LOG(mevhelp::kLogError, "invoke2") << "http, post data is null, size:" << post_size;
    return nullptr;
  }
  if (!fits_the_component(post_size)) {
    HTTP_LOG(mevhelp::kLogError, "invoke2") << "http, post size too large:" << post_size;
    return nullptr;
  }
  if (mgr.state() == ManagerState::kUninited) {
    HTTP_LOG(mevhelp::kLogError, "invoke2") << "http, uninited, request refused";
    return nullptr;
  }
  auto s = std::make_shared<session_context>();
  if (!s->post_data_.assign(post_data, static_cast<std::uint32_t>(post_size))) {
    HTTP_LOG(mevhelp::kLogError, "invoke2")
        << "http, out of memory for the post data, size:" << post_size;
    return nullptr;
  }
  s->complete_proc_ = std::move(proc);
  s->user_context_ = user_context;
  s->build_only_ = build_only;
  s->headers_ = (headers != nullptr && headers[0] != '\0') ? headers : kDefaultHeaders;
  s->method_ = method;
  s->url_ = url;
  s->state_ = SessionState::kStarted;
  s->set_connect_timeout_ = set_connect_timeout;
  if (s->build_only_) return nullptr;  // nobody can reach it: it is destroyed here

  const std::uint32_t main = mgr.mainthread();
  if (main == 0) {
    mevhelp::assert_report("httputilx", __LINE__, "invoke2", "mainthread != tidepump::thread_id()");
  }
  // Registered from here on, so that it can be cancelled (and read) before it is sent.
  mgr.add_session(s);
  if (tidepump::thread_id() == main) return start_session(s);

  HTTP_LOG(mevhelp::kLogInfo, "invoke2")
      << "http, invoke2() from other thread. deliver to main thread";
  session_context* result = s.get();
  if (!tidepump::run_on_thread(main, HandOver(std::move(s)), 0)) return nullptr;
  return result;
}

bool reinvoke(session_context* p) {
  std::shared_ptr<session_context> s = get_http_session_mgr().lookup(p);
  if (!s) {
    HTTP_LOG(mevhelp::kLogError, "reinvoke") << "http, reinvoke, invalid session!! ";
    return false;
  }
  {
    std::lock_guard lock(s->mutex_);
    s->state_ = SessionState::kNew;
  }
  s->_invoke(true);
  return true;
}

bool cancel_http_request(session_context* s) {
  HTTP_LOG(mevhelp::kLogDebug, "cancel_http_request") << "cancel request:" << static_cast<void*>(s);
  return get_http_session_mgr().remove(s);
}
