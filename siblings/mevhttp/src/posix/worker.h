// The worker thread owns libcurl's multi handle and every transfer; a second thread raises
// the answer events, so that the hosts' callbacks never hold up the transfers.
#ifndef MEVHTTP_SRC_WORKER_H_
#define MEVHTTP_SRC_WORKER_H_

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "curl_handles.h"
#include "event_point.h"
#include "request.h"

namespace mevhttp::detail {

class Worker {
 public:
  explicit Worker(EventPoint& events);
  ~Worker();  // ends the transfers still under way (without events) and joins the thread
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
  void run();
  void begin(Request& r);
  void apply_timeout(Request& r, std::uint32_t value);
  void finish(Request& r, unsigned error);
  void release_easy(Request& r);
  void deliver_events();

  struct Delivery {
    Request* request;
    std::uint32_t error;
    Ref<Body> body;  // null when nothing was received
    std::uint32_t status;
  };

  EventPoint& events_;
  MultiHandle multi_;                   // before every easy handle: it must outlive them
  std::vector<EasyHandle> spare_easy_;  // reset handles kept for reuse (the worker's alone)

  std::mutex mutex_;
  bool stop_ = false;
  bool wake_pending_ = false;  // a wake-up for new requests is on its way
  mevHANDLE next_handle_ = 1;
  std::unordered_map<mevHANDLE, std::unique_ptr<Request>> requests_;
  std::vector<Request*> incoming_;
  std::vector<Request*> changed_;
  std::vector<mevHANDLE> closing_;
  std::deque<Delivery> deliveries_;
  std::condition_variable delivery_ready_;
  std::thread thread_;
  std::thread events_thread_;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_WORKER_H_
