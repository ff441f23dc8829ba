// Whether the process's end has already stopped every other thread.
#ifndef MEVHTTP_SRC_PROCESS_END_H_
#define MEVHTTP_SRC_PROCESS_END_H_

namespace mevhttp::detail {

// True while the process ends on a system that stops its other threads where they are before
// the modules' objects are destroyed (Windows: ExitProcess, then each DLL's detach). The
// component's threads may then have been stopped inside a delivery or holding a lock: nothing
// may wait for them, and no transfer needs ending any more.
bool other_threads_stopped();

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_PROCESS_END_H_
