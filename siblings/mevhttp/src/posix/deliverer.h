// Deliverer: the component's events thread. Workers hand it their finished transfers in
// batches; it raises their answers on the event point, one batch after the other, outside
// every lock of the component, and then lets each worker forget its requests.
#ifndef MEVHTTP_SRC_POSIX_DELIVERER_H_
#define MEVHTTP_SRC_POSIX_DELIVERER_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "event_point.h"
#include "request.h"

namespace mevhttp::detail {

class CurlWorker;

class Deliverer {
 public:
  struct Finished {
    CurlWorker* worker;
    Request* request;  // its worker owns it until told to forget it
    std::uint32_t error;
    std::uint32_t status;
  };

  explicit Deliverer(EventPoint& events);
  ~Deliverer();
  Deliverer(const Deliverer&) = delete;
  Deliverer& operator=(const Deliverer&) = delete;

  // Ends the thread; answers still queued are not raised. Also from the thread itself (the
  // process may end inside a host's callback), which then never comes back to it.
  void stop();

  // Queues the transfers of `batch` (emptied) and wakes the thread when it was idle.
  void hand_over(std::vector<Finished>& batch);

 private:
  void run();

  EventPoint& events_;
  std::mutex mutex_;
  std::condition_variable ready_;
  bool stop_ = false;
  std::vector<Finished> queued_;
  std::thread thread_;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_POSIX_DELIVERER_H_
