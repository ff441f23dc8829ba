// The operating system's wake-up descriptor of a loop (an eventfd on POSIX).
#ifndef TIDEPUMP_SRC_WAKEUP_H_
#define TIDEPUMP_SRC_WAKEUP_H_

namespace tidepump::detail {

// A new wake-up descriptor, or -1.
int wakeup_open();
// Makes the descriptor readable.
void wakeup_signal(int fd);
// Makes it unreadable again.
void wakeup_drain(int fd);
void wakeup_close(int fd);

}  // namespace tidepump::detail

#endif  // TIDEPUMP_SRC_WAKEUP_H_
