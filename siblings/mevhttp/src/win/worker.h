// The Windows back end of the client: WinHTTP in asynchronous mode. WinHTTP's threads run the
// transfers through one status callback; a thread of the worker raises the answer events, so
// that the hosts' callbacks never hold up WinHTTP; a second one ends requests that stall past
// their time-out (option 317).
#ifndef MEVHTTP_SRC_WIN_WORKER_H_
#define MEVHTTP_SRC_WIN_WORKER_H_

#include <windows.h>
#include <winhttp.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "event_point.h"
#include "request.h"
#include "trusted_cas.h"

namespace mevhttp::detail {

class Worker {
 public:
  explicit Worker(EventPoint& events);
  // Stops the worker's threads. Requests still under way are left to WinHTTP; the client
  // never destroys its worker (see client_instance.cc).
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Starts the transfer and returns the request's handle; a request that cannot start gets
  // its answer event all the same.
  mevHANDLE start(std::unique_ptr<Request> request);
  bool set_connect_timeout(mevHANDLE handle, std::uint32_t value);
  bool connect_timeout(mevHANDLE handle, std::uint32_t* value);
  bool running(mevHANDLE handle);
  // True when the request was under way and will now end with error 42: its WinHTTP handles
  // are closed at once, which ends the transfer and its connection.
  bool close(mevHANDLE handle);

 private:
  // transfer.cc: one transfer, driven by WinHTTP's status callbacks.
  static void CALLBACK on_status(HINTERNET handle, DWORD_PTR context, DWORD code, void* info,
                                 DWORD length);
  void begin(Request& r);
  // Opens a request handle on r.connection and sends the request through it; a request that
  // cannot go out ends with its error. Called by begin() and, holding r.lock, by resend().
  void send(Request& r);
  void advance(Request& r, HINTERNET h, DWORD code, void* info, DWORD length);
  void check_server(Request& r, HINTERNET h);
  void send_held_body(Request& r, HINTERNET h);
  void receive_response(Request& r, HINTERNET h);
  void on_headers(Request& r, HINTERNET h);
  void read_more(Request& r, HINTERNET h);
  void on_read(Request& r, HINTERNET h, DWORD bytes);
  void complete(Request& r);
  // Decides the request's answer and queues its event; the caller holds r.lock. Its WinHTTP
  // handles move to r.to_close.
  void finish(Request& r, std::uint32_t error, bool with_body = false) noexcept;
  // finish() from outside WinHTTP's callbacks; false when the answer was decided already.
  bool end(Request& r, std::uint32_t error);

  // resend.cc: a request whose kept-alive connection died before any answer goes out again.
  static bool worth_resending(const Request& r, const WINHTTP_ASYNC_RESULT& result);
  // Under r.lock, in a callback of the failed try.
  void resend(Request& r);

  // worker.cc
  HINTERNET shared_connection(const Target& target);
  void deliver_events();
  void watch_stalls();

  struct Delivery {
    Request* request;  // holds the answer's reference
    std::uint32_t error;
    Ref<Body> body;  // null when nothing was received
    std::uint32_t status;
  };

  EventPoint& events_;
  HINTERNET session_ = nullptr;
  TrustedCasCache trusted_cas_;

  // A connection handle per server, kept for the requests to come: it is only WinHTTP's name
  // for the server (the session pools the connections themselves).
  static constexpr std::size_t kSharedConnections = 64;
  std::mutex connections_mutex_;
  std::map<std::pair<std::wstring, std::uint16_t>, HINTERNET> connections_;

  std::mutex mutex_;
  bool stop_ = false;
  mevHANDLE next_handle_ = 1;
  std::unordered_map<mevHANDLE, Request*> requests_;  // under way: from start to their event
  std::unordered_set<Request*> timed_;                // those with a time-out
  std::deque<Delivery> deliveries_;
  std::condition_variable delivery_ready_;
  std::condition_variable stall_watch_;
  // When the stall watch wakes by itself (the maximum: never), 0 while it is awake.
  unsigned long long watch_wakes_at_ = 0;
  std::thread events_thread_;
  std::thread stall_thread_;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_WIN_WORKER_H_
