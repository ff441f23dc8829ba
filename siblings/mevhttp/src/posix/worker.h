// Worker: the POSIX back end of the client, over libcurl. Transfers are dealt round a few
// CurlWorkers, each a thread that drives libcurl, so that the socket and libcurl work of many
// requests in flight runs in parallel; one Deliverer thread raises every answer, one at a time,
// so that the hosts' callbacks never hold up the transfers.
#ifndef MEVHTTP_SRC_POSIX_WORKER_H_
#define MEVHTTP_SRC_POSIX_WORKER_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "curl_worker.h"
#include "deliverer.h"
#include "event_point.h"
#include "request.h"

namespace mevhttp::detail {

class Worker {
 public:
  explicit Worker(EventPoint& events);
  // Ends the transfers still under way (without events) and the threads.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Queues the request with the worker that has the fewest, so that the workers' shares of
  // the connection limits serve requests evenly, and returns its handle.
  mevHANDLE start(std::unique_ptr<Request> request);
  bool set_connect_timeout(mevHANDLE handle, std::uint32_t value);
  bool connect_timeout(mevHANDLE handle, std::uint32_t* value);
  bool running(mevHANDLE handle);
  // True when the request was under way and will now end with error 42.
  bool close(mevHANDLE handle);

 private:
  // A handle names its worker: handle % worker count.
  CurlWorker& worker_of(mevHANDLE handle) { return *workers_[handle % workers_.size()]; }

  Deliverer deliverer_;  // raises events until it is stopped, before the workers go
  std::vector<std::unique_ptr<CurlWorker>> workers_;
  std::atomic<mevHANDLE> next_sequence_{1};
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_POSIX_WORKER_H_
