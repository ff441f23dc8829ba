// The operating system's notice that a thread ends, for loops whose thread ends while hooked.
#ifndef TIDEPUMP_SRC_THREAD_END_H_
#define TIDEPUMP_SRC_THREAD_END_H_

namespace tidepump::detail {

// Has `ended(value)` called on the calling thread as it ends; `value` is not null. A later call
// on the same thread replaces the value; a null `value` cancels the call. (Not a thread_local
// object's destructor: not every runtime runs those at the end of a thread, mingw-w64's DLLs
// among them.) On POSIX the process's first thread gets no call when the process exits.
void call_at_thread_end(void (*ended)(void*), void* value);

}  // namespace tidepump::detail

#endif  // TIDEPUMP_SRC_THREAD_END_H_
