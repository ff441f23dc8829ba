// http_session_mgr: the process's registry of live HTTP sessions and the event sink through
// which the HTTP component delivers their answers.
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

#include "http/cunknown.h"
#include "http/session_context.h"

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
  // The registered session, held for the caller, or null.
  std::shared_ptr<session_context> find(session_context* p);
  // The first registered session (by pointer order) whose request is `handle`, or null.
  std::shared_ptr<session_context> find_by_handle(std::uintptr_t handle);

  // Held while a session is sent and registered, so that an answer cannot overtake the
  // registration of its own session.
  std::mutex& send_gate() { return send_gate_; }

  std::uint32_t mainthread() const { return mainthread_; }
  std::uint32_t state() const { return state_; }

  mevHRESULT MEVHTTP_CALL OnReceive(mevHANDLE handle, std::uint32_t error, mevIHttpBody* body,
                                    std::uint32_t code) override;
  mevHRESULT MEVHTTP_CALL OnEvent(mevHANDLE, std::uint32_t, std::uint32_t, std::uint32_t,
                                  void*) override {
    return 0;
  }
  mevIUnknown* GetOuter() override { return nullptr; }

 private:
  std::uint32_t state_ = 0;
  _lock lock_;
  std::map<session_context*, std::shared_ptr<session_context>> sessions_;
  std::uint32_t cookie_ = 0;
  std::uint32_t mainthread_ = 0;
  std::mutex send_gate_;
};

// The one manager, made on first use and destroyed when the library is unloaded.
http_session_mgr& get_http_session_mgr();

#endif  // MEVHELP_HTTP_HTTP_SESSION_MGR_H_
