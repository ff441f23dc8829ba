#include <tidepump/tidepump.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "common/no_destructor.h"
#include "wakeup.h"

namespace tidepump {
namespace {

// The loop of one hooked thread. `closed` is set when the thread unhooks, so that a callable
// queued after that is refused rather than left in a loop that nobody runs.
struct Loop {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::function<void()>> queue;
  std::function<void()> callback;
  bool closed = false;
  detail::Wakeup* wakeup = detail::wakeup_open();  // made on the hooking thread
  Loop() = default;
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;
  ~Loop() { detail::wakeup_close(wakeup); }
};

class Registry {
 public:
  // Never destroyed: loops may still be reached while the process exits.
  static Registry& instance() {
    static mevhelp::common::NoDestructor<Registry> registry;
    return *registry;
  }

  std::shared_ptr<Loop> find(std::uint32_t thread) {
    std::lock_guard lock(mutex_);
    auto it = loops_.find(thread);
    return it == loops_.end() ? nullptr : it->second;
  }
  std::shared_ptr<Loop> hook(std::uint32_t thread) {
    std::lock_guard lock(mutex_);
    std::shared_ptr<Loop>& loop = loops_[thread];
    if (!loop) loop = std::make_shared<Loop>();
    return loop;
  }
  std::shared_ptr<Loop> unhook(std::uint32_t thread) {
    std::lock_guard lock(mutex_);
    auto it = loops_.find(thread);
    if (it == loops_.end()) return nullptr;
    std::shared_ptr<Loop> loop = std::move(it->second);
    loops_.erase(it);
    return loop;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::uint32_t, std::shared_ptr<Loop>> loops_;
};

std::atomic<std::uint32_t> next_thread_id{1};
constexpr std::chrono::milliseconds kDoneRecheck{2};

// Takes the next callable of `loop`, or an empty one when the queue is empty or closed.
std::function<void()> take_one(Loop& loop) {
  std::lock_guard lock(loop.mutex);
  if (loop.closed || loop.queue.empty()) return {};
  std::function<void()> f = std::move(loop.queue.front());
  loop.queue.pop_front();
  if (loop.queue.empty()) detail::wakeup_drain(loop.wakeup);
  return f;
}

// Runs one callable and then the hook's callback. An exception from either ends here, so that
// none leaves tidepump's interface.
void run_one(Loop& loop, std::function<void()>& f) {
  try {
    f();
  } catch (...) {
  }
  f = nullptr;
  try {
    std::function<void()> callback;
    {
      std::lock_guard lock(loop.mutex);
      callback = loop.callback;
    }
    if (callback) callback();
  } catch (...) {
  }
}

// Runs what `loop` holds now; later arrivals wait for the next call.
std::size_t run_batch(Loop& loop) {
  std::size_t budget;
  {
    std::lock_guard lock(loop.mutex);
    budget = loop.queue.size();
  }
  std::size_t ran = 0;
  while (budget-- > 0) {
    std::function<void()> f = take_one(loop);
    if (!f) break;
    run_one(loop, f);
    ++ran;
  }
  return ran;
}

// Signals the loop again when callables are still queued, for a host whose wake-up was
// consumed by a run that left them behind.
void signal_if_queued(Loop& loop) {
  std::lock_guard lock(loop.mutex);
  if (!loop.closed && !loop.queue.empty()) detail::wakeup_signal(loop.wakeup);
}

}  // namespace

std::uint32_t thread_id() {
  thread_local const std::uint32_t id = next_thread_id.fetch_add(1);
  return id;
}

loop_id hook_message_loop(std::function<void()> callback) try {
  const std::uint32_t me = thread_id();
  std::shared_ptr<Loop> loop = Registry::instance().hook(me);
  {
    std::lock_guard lock(loop->mutex);
    std::swap(loop->callback, callback);
  }
  return loop_id(me);  // the replaced callback is destroyed outside the lock
} catch (...) {
  return loop_id();
}

void unhook_message_loop() try {
  std::shared_ptr<Loop> loop = Registry::instance().unhook(thread_id());
  if (!loop) return;
  std::deque<std::function<void()>> dropped;
  std::function<void()> callback;
  {
    std::lock_guard lock(loop->mutex);
    loop->closed = true;
    dropped.swap(loop->queue);
    callback.swap(loop->callback);
    detail::wakeup_drain(loop->wakeup);
  }
  detail::wakeup_unhook(loop->wakeup);  // closed: no thread signals it any more
  loop->arrived.notify_all();
  // `dropped` and `callback` are destroyed here, outside every lock: their destructors may
  // call back into tidepump.
} catch (...) {
}

bool run_on_thread(loop_id target, std::function<void()> callable, int /*flags*/) try {
  std::shared_ptr<Loop> loop = Registry::instance().find(target.thread);
  if (loop) {
    std::unique_lock lock(loop->mutex);
    if (!loop->closed) {
      const bool was_empty = loop->queue.empty();
      loop->queue.push_back(std::move(callable));
      // A non-empty queue has already been signalled and its waiter woken.
      if (was_empty) detail::wakeup_signal(loop->wakeup);
      lock.unlock();
      if (was_empty) loop->arrived.notify_all();
      return true;
    }
  }
  callable = nullptr;
  return false;
} catch (...) {
  callable = nullptr;
  return false;
}

std::size_t run_pending() try {
  std::shared_ptr<Loop> loop = Registry::instance().find(thread_id());
  return loop ? run_batch(*loop) : 0;
} catch (...) {
  return 0;
}

bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) try {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::shared_ptr<Loop> loop = Registry::instance().find(thread_id());
  // The wait may have taken the host's wake-up while callables remain for later.
  struct Rearm {
    std::shared_ptr<Loop>& loop;
    ~Rearm() {
      if (loop) signal_if_queued(*loop);
    }
  } rearm{loop};
  for (;;) {
    if (done()) return true;
    if (!loop) return false;
    {
      std::unique_lock lock(loop->mutex);
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) {
        lock.unlock();
        return done();
      }
      const auto ready = [&] { return loop->closed || !loop->queue.empty(); };
      if (!ready()) {
        // done() may be made true by another thread without queueing anything: look again
        // every few milliseconds.
        detail::wakeup_wait(loop->wakeup, lock, loop->arrived,
                            std::min(deadline, now + kDoneRecheck));
        if (!ready()) continue;
      }
      if (loop->closed) {
        lock.unlock();
        loop = nullptr;
        continue;
      }
    }
    std::function<void()> f = take_one(*loop);
    if (f) run_one(*loop, f);
  }
} catch (...) {
  return false;
}

int wakeup_fd() try {
  std::shared_ptr<Loop> loop = Registry::instance().find(thread_id());
  return loop ? detail::wakeup_fd(loop->wakeup) : -1;
} catch (...) {
  return -1;
}

void* wakeup_event() try {
  std::shared_ptr<Loop> loop = Registry::instance().find(thread_id());
  return loop ? detail::wakeup_event(loop->wakeup) : nullptr;
} catch (...) {
  return nullptr;
}

namespace detail {

void run_posted() try {
  std::shared_ptr<Loop> loop = Registry::instance().find(thread_id());
  if (!loop) return;
  run_batch(*loop);
  signal_if_queued(*loop);
} catch (...) {
}

}  // namespace detail
}  // namespace tidepump
