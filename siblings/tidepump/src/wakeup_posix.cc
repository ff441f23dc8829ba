/*
 * Keeps an eventfd readable while the loop's queue holds callables, for a host that polls the
 * descriptor; wakeup_wait sleeps on the condition variable instead and never touches it.
 */
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "wakeup.h"

namespace tidepump::detail {

struct Wakeup {
  int fd = -1;
};

Wakeup* wakeup_open() {
  Wakeup* wakeup = new (std::nothrow) Wakeup;
  // Non-blocking, because wakeup_drain reads under the loop lock and a zero counter must not stall
  // it. On failure fd is -1, which signal, drain and close skip.
  if (wakeup != nullptr) wakeup->fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return wakeup;
}

void wakeup_signal(Wakeup* wakeup) {
  if (wakeup == nullptr || wakeup->fd < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wakeup->fd, &one, sizeof one);
}

void wakeup_drain(Wakeup* wakeup) {
  if (wakeup == nullptr || wakeup->fd < 0) return;
  std::uint64_t value = 0;
  // One read resets the counter to zero, however many signals it had added up.
  [[maybe_unused]] ssize_t n = read(wakeup->fd, &value, sizeof value);
}

void wakeup_unhook(Wakeup* /*wakeup*/) {}

void wakeup_close(Wakeup* wakeup) {
  if (wakeup == nullptr) return;
  if (wakeup->fd >= 0) close(wakeup->fd);
  delete wakeup;
}

void wakeup_wait(Wakeup* /*wakeup*/, std::unique_lock<std::mutex>& lock,
                 std::condition_variable& arrived, std::chrono::steady_clock::time_point until) {
  arrived.wait_until(lock, until);
}

int wakeup_fd(const Wakeup* wakeup) { return wakeup != nullptr ? wakeup->fd : -1; }

void* wakeup_event(const Wakeup* /*wakeup*/) { return nullptr; }

}  // namespace tidepump::detail
