// A test seam of Free: lets a test see each buffer that Free releases, as it stands after the
// wipe and before its memory goes back to the heap, so that the wipe itself can be checked
// without reading freed memory.
//
//   SetFreeObserver([](const void* block, std::size_t size, void* seen) { ...copy... }, &seen);
//   Free(buffer);                      // the observer sees the buffer's whole block
//   SetFreeObserver(nullptr, nullptr);
//
// The block is the buffer with what the engine keeps beside it (its size, the NUL after it), so
// it starts at or before the buffer's address. The observer runs on the thread that called
// Free; a null observer (the default) turns the seam off. Set it while no other thread calls
// Free. Not for production use.
#ifndef KRCRYPTO_FREE_OBSERVER_H_
#define KRCRYPTO_FREE_OBSERVER_H_

#include <krcrypto/krcrypto_export.h>

#include <cstddef>

using KrFreeObserver = void (*)(const void* block, std::size_t size, void* context);

KRCRYPTO_API void SetFreeObserver(KrFreeObserver observer, void* context);

#endif  // KRCRYPTO_FREE_OBSERVER_H_
