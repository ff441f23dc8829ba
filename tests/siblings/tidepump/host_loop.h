// How a host program drives a hooked thread with a loop of its own, for each system: the
// tests check that tidepump's wake-up serves it.
#ifndef MEVHELP_TESTS_SIBLINGS_TIDEPUMP_HOST_LOOP_H_
#define MEVHELP_TESTS_SIBLINGS_TIDEPUMP_HOST_LOOP_H_

#include <chrono>
#include <functional>

namespace host_loop {

// Whether the calling thread's wake-up (POSIX: wakeup_fd readable; Windows: wakeup_event
// signalled) is set now.
bool wakeup_is_set();

// Runs the host's own loop on the calling (hooked) thread until done() or the time-out.
// POSIX: waits on wakeup_fd with poll and calls run_pending. Windows: the ordinary message loop
// (wait for messages, PeekMessageW, DispatchMessageW), which never calls tidepump itself.
bool run(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Windows: posts a message to a window of the test's own on the calling thread; the counter
// grows when a message loop dispatches it. Elsewhere false (there are no window messages).
bool post_foreign_message();
int foreign_messages_dispatched();

}  // namespace host_loop

#endif  // MEVHELP_TESTS_SIBLINGS_TIDEPUMP_HOST_LOOP_H_
