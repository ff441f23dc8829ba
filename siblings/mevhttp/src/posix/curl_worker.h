// CurlWorker: one thread that owns a libcurl multi handle and drives the transfers given to it;
// their answers go to the Deliverer, so that the hosts' callbacks never hold up transfers.
//
// libcurl's handles and their memory stay on the worker's thread (configuring a handle on
// another thread would only move its memory between processors' caches twice). Work crosses
// threads in batches: whatever queued up while a thread was busy is taken at once, and a
// thread is woken only when its queue was empty.
#ifndef MEVHTTP_SRC_POSIX_CURL_WORKER_H_
#define MEVHTTP_SRC_POSIX_CURL_WORKER_H_

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "curl_handles.h"
#include "curl_loop.h"
#include "deliverer.h"
#include "request.h"

namespace mevhttp::detail {

class CurlWorker {
 public:
  // `share` of the component's connection limits: this worker keeps to 1/share of them.
  CurlWorker(Deliverer& deliverer, int share);
  // Ends the transfers still under way (without answers) and the thread.
  ~CurlWorker();
  CurlWorker(const CurlWorker&) = delete;
  CurlWorker& operator=(const CurlWorker&) = delete;

  // Queues the request under `handle` and wakes the worker.
  void start(mevHANDLE handle, std::unique_ptr<Request> request);
  bool set_connect_timeout(mevHANDLE handle, std::uint32_t value);
  bool connect_timeout(mevHANDLE handle, std::uint32_t* value);
  bool running(mevHANDLE handle);
  // True when the request was under way and will now end with error 42.
  bool close(mevHANDLE handle);

  // The deliverer: these requests' answers have been raised; they are destroyed.
  void forget(const std::vector<Request*>& requests);

  // The requests given to this worker and not forgotten yet.
  int load() const { return load_.load(std::memory_order_relaxed); }

 private:
  void run();
  void take_work(std::vector<Request*>& incoming, std::vector<Request*>& closing);
  void begin(Request& r);
  void finish(Request& r, unsigned error);
  void hand_over_finished();

  Deliverer& deliverer_;
  CurlLoop loop_;  // before every easy handle: it must outlive them

  std::mutex mutex_;
  bool stop_ = false;
  bool wake_pending_ = false;  // a wake-up of the worker is on its way
  std::unordered_map<mevHANDLE, std::unique_ptr<Request>> requests_;
  std::vector<Request*> incoming_;
  std::vector<Request*> changed_;
  std::vector<mevHANDLE> closing_;

  // The worker thread's alone.
  std::vector<Deliverer::Finished> finished_;  // ended in this round
  std::vector<EasyHandle> spare_easy_;         // handles of ended transfers, reset when reused

  std::atomic<int> load_{0};
  std::thread thread_;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_POSIX_CURL_WORKER_H_
