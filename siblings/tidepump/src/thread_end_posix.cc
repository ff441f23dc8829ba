#include <pthread.h>

#include "thread_end.h"

namespace tidepump::detail {

void call_at_thread_end(void (*ended)(void*), void* value) {
  // One key, and with it one function, serves every thread.
  static const pthread_key_t key = [ended] {
    pthread_key_t k;
    pthread_key_create(&k, ended);
    return k;
  }();
  pthread_setspecific(key, value);
}

}  // namespace tidepump::detail
