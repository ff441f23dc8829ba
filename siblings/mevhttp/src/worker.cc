#include "worker.h"

#include <pthread.h>

#include <algorithm>

#include "transfer.h"

namespace mevhttp::detail {
namespace {

// The longest the worker sleeps without a reason to wake.
constexpr std::chrono::milliseconds kLongestWait{1000};

// Names the calling thread, so that a debugger or a thread list tells the component's threads.
void name_thread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace

Worker::Worker(EventPoint& events) : events_(events) {
  // Many requests at once share a bounded set of connections instead of opening one each;
  // the rest wait inside libcurl for a free connection.
  curl_multi_setopt(loop_.multi(), CURLMOPT_MAX_HOST_CONNECTIONS, 64L);
  curl_multi_setopt(loop_.multi(), CURLMOPT_MAX_TOTAL_CONNECTIONS, 256L);
  thread_ = std::thread(&Worker::run, this);
  events_thread_ = std::thread(&Worker::deliver_events, this);
}

Worker::~Worker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  loop_.wake();
  delivery_ready_.notify_all();
  // The process may end inside a host's callback, on the events thread, which cannot wait for
  // itself; it never comes back from that call.
  for (std::thread* t : {&thread_, &events_thread_}) {
    if (t->get_id() == std::this_thread::get_id()) {
      t->detach();
    } else {
      t->join();
    }
  }
  // The transfers still under way leave the multi handle; the members' owners then give back
  // every handle, the multi handle last.
  for (auto& [handle, r] : requests_) {
    if (r->easy && r->taken) curl_multi_remove_handle(loop_.multi(), r->easy.get());
  }
}

mevHANDLE Worker::start(std::unique_ptr<Request> request) {
  mevHANDLE handle;
  bool wake;
  {
    std::lock_guard lock(mutex_);
    handle = next_handle_++;
    request->handle = handle;
    incoming_.push_back(request.get());
    requests_.emplace(handle, std::move(request));
    wake = !wake_pending_;
    wake_pending_ = true;
  }
  if (wake) loop_.wake();
  return handle;
}

bool Worker::set_connect_timeout(mevHANDLE handle, std::uint32_t value) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(handle);
    if (it == requests_.end() || it->second->finishing) return false;
    Request& r = *it->second;
    r.connect_timeout = value;
    // A request the worker has not taken yet gets its time-out as it is taken.
    if (r.taken && !r.timeout_changed) {
      r.timeout_changed = true;
      changed_.push_back(&r);
      wake = !wake_pending_;
      wake_pending_ = true;
    }
  }
  if (wake) loop_.wake();
  return true;
}

bool Worker::connect_timeout(mevHANDLE handle, std::uint32_t* value) {
  std::lock_guard lock(mutex_);
  auto it = requests_.find(handle);
  if (it == requests_.end()) return false;
  *value = it->second->connect_timeout;
  return true;
}

bool Worker::running(mevHANDLE handle) {
  std::lock_guard lock(mutex_);
  return requests_.count(handle) != 0;
}

bool Worker::close(mevHANDLE handle) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(handle);
    if (it == requests_.end() || it->second->finishing) return false;
    closing_.push_back(handle);
    wake = !wake_pending_;
    wake_pending_ = true;
  }
  if (wake) loop_.wake();
  return true;
}

void Worker::run() {
  name_thread("mevhttp-curl");
  std::vector<Request*> incoming, closing;
  for (;;) {
    if (loop_.wait_and_act(kLongestWait)) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        take_work(incoming, closing);
      }
      for (Request* r : incoming) begin(*r);
      incoming.clear();
      for (Request* r : closing) {
        if (r->easy) finish(*r, CURLE_ABORTED_BY_CALLBACK);
      }
      closing.clear();
    }
    loop_.for_each_ended([this](CURL* easy, CURLcode result) {
      void* context = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &context);
      finish(*static_cast<Request*>(context), result);
    });
    hand_over_finished();
  }
}

// Under the mutex. Time-outs are applied while the lock keeps their values steady; the easy
// handles of taken requests are touched by this thread alone.
void Worker::take_work(std::vector<Request*>& incoming, std::vector<Request*>& closing) {
  wake_pending_ = false;
  incoming.swap(incoming_);
  for (Request* r : incoming) {
    r->taken = true;
    r->pending_timeout = r->connect_timeout;
  }
  for (Request* r : changed_) {
    r->timeout_changed = false;
    if (r->easy) apply_connect_timeout(*r, r->connect_timeout);
  }
  changed_.clear();
  for (mevHANDLE h : closing_) {
    auto it = requests_.find(h);
    if (it != requests_.end() && !it->second->finishing) closing.push_back(it->second.get());
  }
  closing_.clear();
}

void Worker::begin(Request& r) {
  if (!spare_easy_.empty()) {
    r.easy = std::move(spare_easy_.back());
    spare_easy_.pop_back();
    curl_easy_reset(r.easy.get());
  } else {
    r.easy.reset(curl_easy_init());
  }
  if (!r.easy) {
    finish(r, CURLE_OUT_OF_MEMORY);
    return;
  }
  configure_transfer(r);
  if (r.pending_timeout != 0) apply_connect_timeout(r, r.pending_timeout);
  if (curl_multi_add_handle(loop_.multi(), r.easy.get()) != CURLM_OK) finish(r, CURLE_FAILED_INIT);
}

void Worker::finish(Request& r, unsigned error) {
  long status = 0;
  if (r.easy) {
    curl_easy_getinfo(r.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(loop_.multi(), r.easy.get());
    spare_easy_.push_back(std::move(r.easy));
  }
  r.headers.reset();
  finished_.push_back({&r, error, static_cast<std::uint32_t>(status)});
}

void Worker::hand_over_finished() {
  if (finished_.empty()) return;
  bool wake;
  {
    std::lock_guard lock(mutex_);
    for (const Delivery& d : finished_) {
      d.request->finishing = true;
      if (d.request->timeout_changed) std::erase(changed_, d.request);
    }
    wake = deliveries_.empty();  // else the events thread is about to look
    deliveries_.insert(deliveries_.end(), finished_.begin(), finished_.end());
  }
  finished_.clear();
  if (wake) delivery_ready_.notify_one();
}

void Worker::deliver_events() {
  name_thread("mevhttp-events");
  std::vector<Delivery> now;
  std::vector<EventPoint::Event> events;
  std::vector<Ref<Body>> bodies;
  std::vector<std::unique_ptr<Request>> done;
  std::unique_lock lock(mutex_);
  for (;;) {
    delivery_ready_.wait(lock, [this] { return stop_ || !deliveries_.empty(); });
    if (stop_) return;
    now.swap(deliveries_);
    lock.unlock();
    for (const Delivery& d : now) {
      Request& r = *d.request;
      Ref<Body> body;
      if (d.error == CURLE_OK && !r.received.empty()) body.reset(new Body(std::move(r.received)));
      events.push_back({r.handle, d.error, body.get(), d.status});
      bodies.push_back(std::move(body));
    }
    events_.deliver(events);
    events.clear();
    bodies.clear();
    lock.lock();
    for (const Delivery& d : now) {
      auto it = requests_.find(d.request->handle);
      done.push_back(std::move(it->second));
      requests_.erase(it);
    }
    now.clear();
    lock.unlock();
    done.clear();  // their body copies are wiped outside the lock
    lock.lock();
  }
}

}  // namespace mevhttp::detail
