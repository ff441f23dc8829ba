#include <windows.h>

#include "thread_end.h"

namespace tidepump::detail {
namespace {

void (*at_end)(void*) = nullptr;

void WINAPI thread_ends(void* value) {
  if (value != nullptr && at_end != nullptr) at_end(value);
}

}  // namespace

void call_at_thread_end(void (*ended)(void*), void* value) {
  // One fiber-local slot, and with it one callback, serves every thread: Windows calls it on
  // each thread that ends with a value in the slot.
  static const DWORD slot = [ended] {
    at_end = ended;
    return FlsAlloc(&thread_ends);
  }();
  if (slot != FLS_OUT_OF_INDEXES) FlsSetValue(slot, value);
}

}  // namespace tidepump::detail
