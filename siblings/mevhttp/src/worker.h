// The worker thread owns libcurl's multi handle and drives every transfer; a second thread
// raises the answer events, so that the hosts' callbacks never hold up the transfers.
//
// libcurl's handles and their memory stay on the worker thread (configuring a handle on
// another thread would only move its memory between processors' caches twice). Work crosses
// threads in batches: whatever queued up while a thread was busy is taken at once, and a
// thread is woken only when its queue was empty.
#ifndef MEVHTTP_SRC_WORKER_H_
#define MEVHTTP_SRC_WORKER_H_

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "curl_handles.h"
#include "curl_loop.h"
#include "event_point.h"
#include "request.h"

namespace mevhttp::detail {

class Worker {
 public:
  explicit Worker(EventPoint& events);
  // Ends the transfers still under way (without events) and ends both threads.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Queues the request and wakes the worker; returns its handle.
  mevHANDLE start(std::unique_ptr<Request> request);
  bool set_connect_timeout(mevHANDLE handle, std::uint32_t value);
  bool connect_timeout(mevHANDLE handle, std::uint32_t* value);
  bool running(mevHANDLE handle);
  // True when the request was under way and will now end with error 42.
  bool close(mevHANDLE handle);

 private:
  struct Delivery {
    Request* request;
    std::uint32_t error;
    std::uint32_t status;
  };

  void run();
  void take_work(std::vector<Request*>& incoming, std::vector<Request*>& closing);
  void begin(Request& r);
  void finish(Request& r, unsigned error);
  void hand_over_finished();
  void deliver_events();

  EventPoint& events_;
  CurlLoop loop_;  // before every easy handle: it must outlive them

  std::mutex mutex_;
  bool stop_ = false;
  bool wake_pending_ = false;  // a wake-up of the worker is on its way
  mevHANDLE next_handle_ = 1;
  std::unordered_map<mevHANDLE, std::unique_ptr<Request>> requests_;
  std::vector<Request*> incoming_;
  std::vector<Request*> changed_;
  std::vector<mevHANDLE> closing_;
  std::vector<Delivery> deliveries_;
  std::condition_variable delivery_ready_;

  // The worker's alone.
  std::vector<Delivery> finished_;      // ended in this round
  std::vector<EasyHandle> spare_easy_;  // handles of ended transfers, reset when reused

  std::thread thread_;
  std::thread events_thread_;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_WORKER_H_
