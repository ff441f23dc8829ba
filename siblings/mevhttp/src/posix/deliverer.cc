/*
 * Turns finished transfers into answer events on a thread of its own. Workers append to a queue
 * under the mutex; run() swaps the whole queue out, raises the events unlocked, and only then has
 * the workers destroy the requests, whose handles and received bytes the events are built from.
 */
#include "deliverer.h"

#include <curl/curl.h>

#include "curl_worker.h"
#include "thread_name.h"

namespace mevhttp::detail {

Deliverer::Deliverer(EventPoint& events) : events_(events) {
  thread_ = std::thread(&Deliverer::run, this);
}

Deliverer::~Deliverer() { stop(); }

void Deliverer::stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  ready_.notify_all();
  // Already joined or detached when the destructor follows an explicit stop().
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void Deliverer::hand_over(std::vector<Finished>& batch) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    wake = queued_.empty();  // else the thread is awake or about to look
    queued_.insert(queued_.end(), batch.begin(), batch.end());
  }
  batch.clear();
  if (wake) ready_.notify_one();
}

void Deliverer::run() {
  name_this_thread("mevhttp-events");
  std::vector<Finished> now;
  std::vector<EventPoint::Event> events;
  std::vector<Ref<Body>> bodies;
  std::vector<Request*> done;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stop_ || !queued_.empty(); });
      if (stop_) return;
      now.swap(queued_);
    }
    for (const Finished& f : now) {
      Request& r = *f.request;
      Ref<Body> body;
      if (f.error == CURLE_OK && !r.received.empty()) body.reset(new Body(std::move(r.received)));
      events.push_back({r.handle, f.error, body.get(), f.status});
      // The events carry bare pointers; these references keep the bodies alive until deliver()
      // returns.
      bodies.push_back(std::move(body));
    }
    events_.deliver(events);
    events.clear();
    bodies.clear();
    // Each worker forgets its own requests, in runs of the same worker.
    for (std::size_t i = 0; i < now.size();) {
      CurlWorker* worker = now[i].worker;
      // Finished requests of workers A, A, B, A make three forget() calls, with two, one and one
      // requests.
      for (; i < now.size() && now[i].worker == worker; ++i) done.push_back(now[i].request);
      worker->forget(done);
      done.clear();
    }
    now.clear();
  }
}

}  // namespace mevhttp::detail
