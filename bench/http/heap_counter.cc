/*
 * Replaces the plain operator new and delete to keep one running total of requested bytes. The
 * size sits in a header before the pointer handed out, so both forms of delete subtract exactly
 * what new added. The default array forms call these, so arrays are counted too.
 */
#include "heap_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_live_bytes{0};
constexpr std::size_t kHeader = 16;  // keeps the block's alignment
}  // namespace

long long heap_bytes_live() { return g_live_bytes.load(); }

void* operator new(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  g_live_bytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
  return static_cast<char*>(block) + kHeader;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  g_live_bytes.fetch_sub(static_cast<long long>(*static_cast<std::size_t*>(block)),
                         std::memory_order_relaxed);
  std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
