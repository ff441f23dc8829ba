#include "worker.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

#include "curl_codes.h"
#include "winhttp_session.h"

namespace mevhttp::detail {

void TransferHandles::close() {
  if (request != nullptr) WinHttpCloseHandle(request);
  if (connection != nullptr) WinHttpCloseHandle(connection);
  request = connection = nullptr;
}

Worker::Worker(EventPoint& events) : events_(events) {
  // WinHTTP calls into this DLL from its own threads, and the worker's threads run here until
  // the process ends: the DLL must never be unloaded under them.
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&Worker::on_status), &self);
  session_ = open_session(&Worker::on_status);
  events_thread_ = std::thread(&Worker::deliver_events, this);
  stall_thread_ = std::thread(&Worker::watch_stalls, this);
}

Worker::~Worker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  delivery_ready_.notify_all();
  stall_watch_.notify_all();
  events_thread_.join();
  stall_thread_.join();
}

mevHANDLE Worker::start(std::unique_ptr<Request> request) {
  Request* r = request.release();  // two references: the answer's and this thread's
  r->worker = this;
  {
    std::lock_guard lock(mutex_);
    r->handle = next_handle_++;
    if (next_handle_ == 0) next_handle_ = 1;
  }
  const mevHANDLE handle = r->handle;
  r->last_activity_ms = GetTickCount64();
  try {
    begin(*r);
    // Registered only now, so that no other thread reaches the request while it is set up;
    // an answer raised before this point leaves it unregistered.
    std::lock_guard lock(mutex_);
    if (!r->answered) requests_.emplace(handle, r);
  } catch (const std::bad_alloc&) {
    end(*r, kOutOfMemory);  // its answer comes all the same; it is just not registered
  }
  r->release();
  return handle;
}

bool Worker::set_connect_timeout(mevHANDLE handle, std::uint32_t value) {
  {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(handle);
    if (it == requests_.end() || it->second->finished) return false;
    Request* r = it->second;
    r->connect_timeout = value;
    if (value == 0) {
      timed_.erase(r);
      return true;  // the watch may wake for nothing once, but misses nothing
    }
    timed_.insert(r);
    // Woken only for a time-out earlier than the one it sleeps until: with one time-out for
    // every request (the usual case) it sleeps on, instead of waking for every request.
    const unsigned long long due =
        r->last_activity_ms + static_cast<unsigned long long>(value) *
                                  static_cast<unsigned long long>(r->timeout_unit.count());
    if (due >= watch_wakes_at_) return true;
  }
  stall_watch_.notify_one();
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
  return requests_.contains(handle);
}

bool Worker::close(mevHANDLE handle) {
  Request* r = nullptr;
  {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(handle);
    if (it == requests_.end() || it->second->finished) return false;
    r = it->second;
    r->add_ref();
  }
  const bool ended = end(*r, kAbortedByCallback);
  r->release();
  return ended;
}

HINTERNET Worker::shared_connection(const Target& target) {
  std::lock_guard lock(connections_mutex_);
  const auto key = std::make_pair(target.host, target.port);
  auto it = connections_.find(key);
  if (it != connections_.end()) return it->second;
  if (connections_.size() >= kSharedConnections) return nullptr;  // the request opens its own
  HINTERNET connection = WinHttpConnect(session_, target.host.c_str(), target.port, 0);
  if (connection != nullptr) connections_.emplace(key, connection);
  return connection;
}

void Worker::deliver_events() {
  std::deque<Delivery> now;
  std::unique_lock lock(mutex_);
  for (;;) {
    delivery_ready_.wait(lock, [this] { return stop_ || !deliveries_.empty(); });
    if (stop_) return;
    now.swap(deliveries_);
    lock.unlock();
    for (Delivery& d : now) {
      events_.deliver(d.request->handle, d.error, d.body.get(), d.status);
      d.body.reset();
    }
    lock.lock();
    for (const Delivery& d : now) {
      d.request->answered = true;
      requests_.erase(d.request->handle);
      timed_.erase(d.request);
    }
    lock.unlock();
    for (const Delivery& d : now) d.request->release();  // may free it: outside the lock
    now.clear();
    lock.lock();
  }
}

// A request with a time-out ends with error 28 once nothing happened on it for that long: its
// connection was not made, or it then brought nothing. The watch sleeps until the earliest
// such moment, or until a time-out changes.
void Worker::watch_stalls() {
  std::vector<Request*> stalled;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const unsigned long long now = GetTickCount64();
    unsigned long long next = std::numeric_limits<unsigned long long>::max();
    for (Request* r : timed_) {
      if (r->finished) continue;
      const unsigned long long due =
          r->last_activity_ms + static_cast<unsigned long long>(r->connect_timeout) *
                                    static_cast<unsigned long long>(r->timeout_unit.count());
      if (due <= now) {
        r->add_ref();
        stalled.push_back(r);
      } else {
        next = std::min(next, due);
      }
    }
    if (!stalled.empty()) {
      lock.unlock();
      for (Request* r : stalled) {
        end(*r, kTimedOut);
        r->release();
      }
      stalled.clear();
      lock.lock();
      continue;
    }
    watch_wakes_at_ = next;
    if (next == std::numeric_limits<unsigned long long>::max()) {
      stall_watch_.wait(lock);
    } else {
      stall_watch_.wait_for(lock, std::chrono::milliseconds(next - now));
    }
    watch_wakes_at_ = 0;  // awake: it looks at every time-out before it sleeps again
  }
}

}  // namespace mevhttp::detail
