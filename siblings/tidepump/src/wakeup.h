// The operating system's side of a loop: the wake-up that tells a hooked thread that
// callables are queued for it (POSIX: an eventfd; Windows: a message-only window and an event).
#ifndef TIDEPUMP_SRC_WAKEUP_H_
#define TIDEPUMP_SRC_WAKEUP_H_

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tidepump::detail {

// One per loop, defined by the back end.
struct Wakeup;

// Made on the hooking thread (a window belongs to the thread that makes it); null only when
// memory runs out. Parts that the system refuses are left out, and the loop then still works
// through run_pending and run_until.
Wakeup* wakeup_open();
// The loop's queue went from empty to holding callables (any thread, loop lock held).
void wakeup_signal(Wakeup* wakeup);
// The loop's queue became empty (loop lock held).
void wakeup_drain(Wakeup* wakeup);
// On the hooked thread as it unhooks, after the loop was closed: nothing reaches the thread
// any more.
void wakeup_unhook(Wakeup* wakeup);
// Releases the rest, on any thread, when nobody uses the loop any more.
void wakeup_close(Wakeup* wakeup);

// On the hooked thread, with `lock` (the loop's lock) held on entry and on return: waits until
// the wake-up may have been signalled or `until` has passed, with the lock released meanwhile.
// `arrived` is notified whenever the queue goes from empty to holding callables. On Windows
// the thread's other window messages are dispatched while it waits.
void wakeup_wait(Wakeup* wakeup, std::unique_lock<std::mutex>& lock,
                 std::condition_variable& arrived, std::chrono::steady_clock::time_point until);

int wakeup_fd(const Wakeup* wakeup);       // POSIX: the eventfd; else -1
void* wakeup_event(const Wakeup* wakeup);  // Windows: the event HANDLE; else null

// Defined by the shared code, for a back end that runs the queue from the thread's own message
// dispatch: runs what the calling thread's loop has queued, as run_pending does, and signals
// the wake-up again when callables arrived meanwhile that this run left for later.
void run_posted();

}  // namespace tidepump::detail

#endif  // TIDEPUMP_SRC_WAKEUP_H_
