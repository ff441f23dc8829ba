/*
 * Waits on the wake-up descriptor with poll and leaves the queue itself to run_pending.
 */
#include <poll.h>
#include <tidepump/tidepump.h>

#include "host_loop.h"

namespace host_loop {

bool wakeup_is_set() {
  pollfd descriptor = {tidepump::wakeup_fd(), POLLIN, 0};
  return poll(&descriptor, 1, 0) == 1 && (descriptor.revents & POLLIN) != 0;
}

bool run(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pollfd descriptor = {tidepump::wakeup_fd(), POLLIN, 0};
    // The 10 ms cap on the wait makes done() and the deadline get checked again even when nothing
    // is queued.
    if (poll(&descriptor, 1, 10) == 1) tidepump::run_pending();
  }
  return true;
}

bool post_foreign_message() { return false; }

int foreign_messages_dispatched() { return 0; }

}  // namespace host_loop
