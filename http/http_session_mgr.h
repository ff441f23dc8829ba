// http_session_mgr: the process's registry of live HTTP sessions, the event sink through
// which the HTTP component delivers their answers, and the session life cycle built on both.
//
// A session goes: invoke2 registers it -> start_session (or reinvoke) ->
// session_context::_invoke, which sends it and files it under its request handle ->
// OnReceive, which finds it by that handle and stores the answer ->
// session_context::on_request_complete, which runs the caller's callback and, with
// auto-delete, removes the session. A session handed to the main loop is registered while it
// waits, so it can be cancelled before it is sent.
//
// The registry shares ownership of each session it holds. remove() takes a session out at
// once and ends its request in the component, so every later lookup finds nothing and the
// transfer stops; the session itself is destroyed when the last holder lets go (an answer
// being completed or an accessor may still hold it for a moment).
//
// uninit() is the clean shutdown, also run when the manager is destroyed: no answer reaches
// the manager any more (one being delivered is waited for), every session's request is ended
// and every session destroyed, the main loop is unhooked and later requests are refused.
#ifndef MEVHELP_HTTP_HTTP_SESSION_MGR_H_
#define MEVHELP_HTTP_HTTP_SESSION_MGR_H_

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "http/cunknown.h"
#include "http/session_context.h"

// The values of http_session_mgr::state().
enum class ManagerState : std::uint32_t {
  kNew = 0,       // before init
  kInited = 1,    // the main thread's loop is hooked
  kUninited = 2,  // shut down: requests are refused
};

class http_session_mgr final : public CUnknown<mevIHttpClientEvent> {
 public:
  // A critical section with a virtual destructor.
  class _lock {
   public:
    virtual ~_lock() = default;
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

   private:
    std::mutex mutex_;
  };

  http_session_mgr();
  ~http_session_mgr() override;

  // Hooks the calling thread's message loop, which becomes the main thread, on the first call.
  bool init();
  // Shuts down (see above); a later init does nothing.
  void uninit();

  // Registers a session (a registered one is left as it is, with a warning). Always true.
  bool add_session(const std::shared_ptr<session_context>& s);
  // Unregisters a session and ends its request; false (with a warning) when it was not
  // registered.
  bool remove(session_context* p);
  // remove() without the warning: false when `p` was not registered.
  bool end_session(session_context* p);
  // Forgets every registration.
  void clear();
  bool is_session_valid(session_context* p);
  // The registered session `p`, held for the caller so that it outlives a remove() meanwhile,
  // or null.
  std::shared_ptr<session_context> lookup(session_context* p);
  // The registered session whose request is `handle`, or null.
  std::shared_ptr<session_context> find_by_handle(std::uintptr_t handle);
  // Files `p` under the request `handle` (its former request no longer finds it). False when
  // `p` is not registered, for instance cancelled while being sent.
  bool set_handle(session_context* p, std::uintptr_t handle);

  // Runs `send`, which starts a request and files its session under the request's handle,
  // while an answer that finds no session waits: an answer cannot overtake the filing of its
  // own session.
  template <class Send>
  decltype(auto) hold_answers_while(Send&& send) {
    std::lock_guard gate(answer_gate_);
    return std::forward<Send>(send)();
  }

  std::uint32_t mainthread() const { return mainthread_.load(); }
  ManagerState state() const { return state_.load(); }

  mevHRESULT MEVHTTP_CALL OnReceive(mevHANDLE handle, std::uint32_t error, mevIHttpBody* body,
                                    std::uint32_t code) override;
  mevHRESULT MEVHTTP_CALL OnEvent(mevHANDLE, std::uint32_t, std::uint32_t, std::uint32_t,
                                  void*) override {
    return mevS_OK;
  }
  mevIUnknown* GetOuter() override { return nullptr; }

 private:
  using Registry = std::map<session_context*, std::shared_ptr<session_context>>;

  // Takes `p` out of the registry under the lock; null when it was not registered.
  std::shared_ptr<session_context> take(session_context* p);

  std::atomic<ManagerState> state_{ManagerState::kNew};
  _lock lock_;
  Registry sessions_;
  std::unordered_map<std::uintptr_t, session_context*> by_handle_;  // under lock_ as well
  std::uint32_t cookie_ = 0;
  bool subscribed_ = false;
  std::atomic<std::uint32_t> mainthread_{0};
  std::mutex answer_gate_;
};

// The one manager, made on first use and destroyed when the library is unloaded.
http_session_mgr& get_http_session_mgr();

// Sends a new, registered session; on failure it is removed (and destroyed unless someone
// else holds it). Returns the session or null.
session_context* start_session(const std::shared_ptr<session_context>& s);

#endif  // MEVHELP_HTTP_HTTP_SESSION_MGR_H_
