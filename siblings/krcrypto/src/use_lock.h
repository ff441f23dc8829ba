// The engine's BeginUse/EndUse lock: recursive for its owner thread, so an engine operation
// that locks internally may run inside a bracket; an EndUse from a thread that does not hold
// the lock is ignored rather than undefined.
#ifndef KRCRYPTO_SRC_USE_LOCK_H_
#define KRCRYPTO_SRC_USE_LOCK_H_

#include <condition_variable>
#include <mutex>
#include <thread>

namespace krcrypto {

class UseLock {
 public:
  void lock() {
    std::unique_lock guard(mutex_);
    const std::thread::id me = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == me) {
      ++depth_;
      return;
    }
    free_.wait(guard, [this] { return depth_ == 0; });
    owner_ = me;
    depth_ = 1;
  }
  void unlock() {
    std::lock_guard guard(mutex_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
    if (--depth_ == 0) {
      owner_ = std::thread::id();
      free_.notify_one();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable free_;
  std::thread::id owner_;
  int depth_ = 0;
};

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_USE_LOCK_H_
