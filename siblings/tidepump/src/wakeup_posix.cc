#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "wakeup.h"

namespace tidepump::detail {

int wakeup_open() { return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

void wakeup_signal(int fd) {
  if (fd < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
}

void wakeup_drain(int fd) {
  if (fd < 0) return;
  std::uint64_t value = 0;
  [[maybe_unused]] ssize_t n = read(fd, &value, sizeof value);
}

void wakeup_close(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace tidepump::detail
