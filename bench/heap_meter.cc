/*
 * Replaces the global operator new and delete with versions over malloc and free that keep two
 * atomic counters. An allocation stores its size in front of the block, adds it to the live count
 * and offers the new total to the peak. A delete steps back to that stored size, subtracts it and
 * frees the whole block. Header bytes are left out of both counts.
 */
#include "heap_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace heap_meter {
namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void raise_peak(std::size_t now) noexcept {
  std::size_t seen = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once the peak is high enough. With peak 100
  // and now 150, another thread storing 180 makes seen 180, and 150 is dropped.
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

// Each block carries its size in a header of max_align_t's size, so that delete can count it
// without asking the C library.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* allocate(std::size_t size) noexcept {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) return nullptr;
  *static_cast<std::size_t*>(block) = size;
  // fetch_add returns the old count: 100 live plus a block of 50 offers 150.
  raise_peak(live.fetch_add(size, std::memory_order_relaxed) + size);
  return static_cast<char*>(block) + kHeader;
}

void* allocate_or_throw(std::size_t size) {
  void* p = allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  // The size must be read before free takes the header away.
  live.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

std::size_t live_bytes() { return live.load(); }
std::size_t peak_bytes() { return peak.load(); }
void reset_peak() { peak.store(live.load()); }

}  // namespace heap_meter

void* operator new(std::size_t size) { return heap_meter::allocate_or_throw(size); }
void* operator new[](std::size_t size) { return heap_meter::allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return heap_meter::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return heap_meter::allocate(size);
}
void operator delete(void* p) noexcept { heap_meter::release(p); }
void operator delete[](void* p) noexcept { heap_meter::release(p); }
void operator delete(void* p, std::size_t) noexcept { heap_meter::release(p); }
void operator delete[](void* p, std::size_t) noexcept { heap_meter::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { heap_meter::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { heap_meter::release(p); }
