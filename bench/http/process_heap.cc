/*
 * Walks each heap of the process under its lock and sums the blocks in use.
 */
#include "process_heap.h"

#include <windows.h>

namespace bench_http {

long long heap_bytes_in_use() {
  long long total = 0;
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  for (DWORD i = 0; i < count && i < 64; ++i) {
    if (!HeapLock(heaps[i])) continue;
    // The walk starts at the heap's first entry because lpData is null.
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  return total;
}

}  // namespace bench_http
