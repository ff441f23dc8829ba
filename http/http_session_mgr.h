// http_session_mgr: the process's registry of live HTTP sessions, the event sink through
// which the HTTP component delivers their answers, and the session life cycle built on both.
//
// A session goes: start_session (or reinvoke) -> session_context::_invoke, which sends it and,
// on the first send, registers it -> OnReceive, which finds it by its request handle and
// stores the answer -> session_context::on_request_complete, which runs the caller's callback
// and, with auto-delete, removes the session.
//
// The registry shares ownership of each session it holds. remove() takes a session out at
// once, so every later lookup finds nothing; the session itself is destroyed when the last
// holder lets go (an answer being completed or an accessor may still hold it for a moment).
#ifndef MEVHELP_HTTP_HTTP_SESSION_MGR_H_
#define MEVHELP_HTTP_HTTP_SESSION_MGR_H_

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "http/cunknown.h"
#include "http/session_context.h"

// The values of http_session_mgr::state().
enum class ManagerState : std::uint32_t {
  kNew = 0,       // before init
  kInited = 1,    // the main thread's loop is hooked
  kUninited = 2,  // the main thread was asked to unhook its loop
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
  // Asks the main thread to unhook its loop.
  void uninit();

  // Registers a session (a registered one is left as it is, with a warning). Always true.
  bool add_session(const std::shared_ptr<session_context>& s);
  // Unregisters a session; false (with a warning) when it was not registered.
  bool remove(session_context* p);
  // Forgets every registration.
  void clear();
  bool is_session_valid(session_context* p);
  // The registered session `p`, held for the caller so that it outlives a remove() meanwhile,
  // or null.
  std::shared_ptr<session_context> lookup(session_context* p);
  // The first registered session (by pointer order) whose request is `handle`, or null.
  std::shared_ptr<session_context> find_by_handle(std::uintptr_t handle);

  // Runs `send`, which starts a request and registers its session, while answers wait:
  // OnReceive matches no answer before `send` has returned, so an answer cannot overtake the
  // registration of its own session.
  template <class Send>
  decltype(auto) hold_answers_while(Send&& send) {
    std::lock_guard gate(answer_gate_);
    return std::forward<Send>(send)();
  }

  std::uint32_t mainthread() const { return mainthread_; }
  ManagerState state() const { return state_; }

  mevHRESULT MEVHTTP_CALL OnReceive(mevHANDLE handle, std::uint32_t error, mevIHttpBody* body,
                                    std::uint32_t code) override;
  mevHRESULT MEVHTTP_CALL OnEvent(mevHANDLE, std::uint32_t, std::uint32_t, std::uint32_t,
                                  void*) override {
    return mevS_OK;
  }
  mevIUnknown* GetOuter() override { return nullptr; }

 private:
  ManagerState state_ = ManagerState::kNew;
  _lock lock_;
  std::map<session_context*, std::shared_ptr<session_context>> sessions_;
  std::uint32_t cookie_ = 0;
  std::uint32_t mainthread_ = 0;
  std::mutex answer_gate_;
};

// The one manager, made on first use and destroyed when the library is unloaded.
http_session_mgr& get_http_session_mgr();

// Sends a new session; on failure it is dropped (and destroyed unless someone else holds it).
// Returns the session or null.
session_context* start_session(const std::shared_ptr<session_context>& s);

#endif  // MEVHELP_HTTP_HTTP_SESSION_MGR_H_
