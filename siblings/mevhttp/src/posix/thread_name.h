// Names the calling thread, so that a debugger or a thread list tells the component's threads.
#ifndef MEVHTTP_SRC_POSIX_THREAD_NAME_H_
#define MEVHTTP_SRC_POSIX_THREAD_NAME_H_

#include <pthread.h>

namespace mevhttp::detail {

inline void name_this_thread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_POSIX_THREAD_NAME_H_
