// tidepump: one message loop per hooked thread.
//
// A thread hooks its loop once; any thread may then queue callables for it with
// run_on_thread, and the hooked thread runs them when its host drives the loop:
//
//   tidepump::loop_id main = tidepump::hook_message_loop({});   // on the main thread
//   ...                                                        // on any thread:
//   tidepump::run_on_thread(main, [] { do_work(); }, 0);
//   ...                                                        // the host's main loop:
//   while (!quit) tidepump::run_until([&] { return quit; }, std::chrono::milliseconds(100));
//
// A host with its own poll loop waits on wakeup_fd() and calls run_pending() when it is
// readable. Callables run on the hooked thread, one at a time, in the order they were queued.
// A callable that can no longer run (its thread is not hooked, or unhooks before running it)
// is destroyed without running, never leaked. Callables and hook callbacks must not throw: on
// Windows an exception cannot cross a DLL boundary and ends the process; elsewhere tidepump
// drops it and counts the callable as run.
//
// On Windows a hooked thread's loop is a message-only window (HWND_MESSAGE) that belongs to
// that thread: run_on_thread posts it a message, and the host's own message loop
// (GetMessageW, DispatchMessageW) runs the queued callables when it dispatches that message.
// run_pending and run_until work there as well; run_until keeps dispatching the thread's
// other messages while it waits. The wake-up is then an event HANDLE (wakeup_event), not a
// descriptor: a host that waits on handles of its own adds it to MsgWaitForMultipleObjects.
// Unhook on the thread that hooked, before it ends: only that thread can destroy its window.
#ifndef TIDEPUMP_TIDEPUMP_H_
#define TIDEPUMP_TIDEPUMP_H_

#include <tidepump/tidepump_export.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace tidepump {

// Names a hooked loop; `thread` is the 32-bit id of the thread that hooked it.
struct loop_id {
  std::uint32_t thread = 0;
  std::uint32_t reserved = 0;
  loop_id() = default;
  loop_id(std::uint32_t t) : thread(t) {}  // NOLINT: a thread id names its loop
};

// The calling thread's 32-bit id: never 0, unique for the life of the process (a counter of
// tidepump's own, also on Windows, where the system reuses thread ids).
TIDEPUMP_API std::uint32_t thread_id();

// Hooks the calling thread's loop (hooking again keeps the queue and replaces the callback).
// `callback`, when not empty, runs on this thread after every callable the loop runs.
// A loop_id with thread 0 when memory runs out (the thread is then not hooked).
TIDEPUMP_API loop_id hook_message_loop(std::function<void()> callback);

// Unhooks the calling thread's loop; callables still queued are destroyed without running.
TIDEPUMP_API void unhook_message_loop();

// Queues `callable` for the loop of `target` and wakes it. False, with the callable destroyed
// before returning, when that thread is not hooked. `flags` must be 0.
TIDEPUMP_API bool run_on_thread(loop_id target, std::function<void()> callable, int flags);

// Host side, on the hooked thread. Runs what is queued now; returns how many ran.
// Returns 0 on a thread that is not hooked.
TIDEPUMP_API std::size_t run_pending();

// Runs callables as they arrive until done() is true (the result) or `timeout` has passed
// (false). done() is checked after every callable and at least every few milliseconds, so
// another thread may make it true. On a thread that is not hooked it only checks done().
// done() must not throw.
TIDEPUMP_API bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// POSIX: a descriptor that becomes readable while callables are queued for the calling
// thread's loop (an eventfd), or -1 when the thread is not hooked. It stays owned by the loop.
// Windows: always -1; the wake-up is wakeup_event().
TIDEPUMP_API int wakeup_fd();

// Windows: an event HANDLE that is signalled while callables are queued for the calling
// thread's loop, or null when the thread is not hooked. It stays owned by the loop; wait on
// it, never reset or close it. POSIX: always null; the wake-up is wakeup_fd().
TIDEPUMP_API void* wakeup_event();

}  // namespace tidepump

#endif  // TIDEPUMP_TIDEPUMP_H_
