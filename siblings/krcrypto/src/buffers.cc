/*
 * Allocates, fills and frees the memory that callers receive. A block is a Header, then the bytes,
 * then a NUL; callers hold a pointer to the bytes, and release_out steps back over the Header to
 * find the block's size and kind. The hand_out functions all allocate through allocate_out, and
 * Free goes to release_out, which therefore accepts only null or pointers made here.
 */
#include "buffers.h"

#include <krcrypto/free_observer.h>
#include <krcrypto/krcrypto.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace krcrypto {
namespace {

// The size and the kind sit in front of the bytes, in a header that keeps them aligned.
struct alignas(std::max_align_t) Header {
  // The whole block: header, bytes and NUL, not just the caller's n.
  std::size_t size;
  Holds holds;
};

// Read on every release; set only by tests.
std::atomic<KrFreeObserver> free_observer{nullptr};
std::atomic<void*> free_observer_context{nullptr};

}  // namespace

unsigned char* allocate_out(std::size_t n, Holds holds) {
  // Keeps the sum below from wrapping round to a small allocation.
  if (n > std::numeric_limits<std::size_t>::max() - sizeof(Header) - 1) return nullptr;
  const std::size_t total = sizeof(Header) + n + 1;
  // Not zeroed: every caller fills the bytes it hands out, and large outputs stay cheap.
  void* raw = std::malloc(total);
  if (raw == nullptr) return nullptr;
  static_cast<Header*>(raw)->size = total;
  static_cast<Header*>(raw)->holds = holds;
  unsigned char* bytes = static_cast<unsigned char*>(raw) + sizeof(Header);
  bytes[n] = 0;
  return bytes;
}

void release_out(void* p) {
  if (p == nullptr) return;
  unsigned char* raw = static_cast<unsigned char*>(p) - sizeof(Header);
  // Copied out first, because the wipe starts at raw and erases the header too.
  const Header header = *reinterpret_cast<Header*>(raw);
  const std::size_t size = header.size;
  if (header.holds == Holds::kSecret) secure_wipe(raw, size);
  // Runs after the wipe and before the free, so the observer can still read the block.
  if (const KrFreeObserver observer = free_observer.load(std::memory_order_acquire)) {
    observer(raw, size, free_observer_context.load(std::memory_order_relaxed));
  }
  std::free(raw);
}

int hand_out(const unsigned char* p, std::size_t n, unsigned char** out, int* out_length) {
  if (n > static_cast<std::size_t>(std::numeric_limits<int>::max())) return kKrOutputTooLarge;
  unsigned char* buffer = allocate_out(n);
  if (buffer == nullptr) return kKrInternal;
  // With n of 0, p may be null, which memcpy must not be given.
  if (n > 0) std::memcpy(buffer, p, n);
  if (out != nullptr) {
    *out = buffer;
  } else {
    // Without an output address nobody would own the buffer; the length is still reported.
    release_out(buffer);
  }
  if (out_length != nullptr) *out_length = static_cast<int>(n);
  return kKrOk;
}

int hand_out(const SecureBytes& bytes, unsigned char** out, int* out_length) {
  return hand_out(bytes.data(), bytes.size(), out, out_length);
}

int hand_out_text(std::string_view text, char** out, int* out_length) {
  return hand_out(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                  reinterpret_cast<unsigned char**>(out), out_length);
}

int hand_out_pair(std::string_view first, const SecureBytes& second, char** first_out,
                  char** second_out) {
  char* a = nullptr;
  char* b = nullptr;
  if (first_out != nullptr && hand_out_text(first, &a, nullptr) != kKrOk) return kKrInternal;
  if (second_out != nullptr &&
      hand_out(second, reinterpret_cast<unsigned char**>(&b), nullptr) != kKrOk) {
    // Still null when the first text was not asked for, which release_out accepts.
    release_out(a);
    return kKrInternal;
  }
  if (first_out != nullptr) *first_out = a;
  if (second_out != nullptr) *second_out = b;
  return kKrOk;
}

}  // namespace krcrypto

void Free(void* buffer) { krcrypto::release_out(buffer); }

void SetFreeObserver(KrFreeObserver observer, void* context) {
  // The context goes first: a release_out that sees the new observer through its acquire load then
  // sees this context too.
  krcrypto::free_observer_context.store(context, std::memory_order_relaxed);
  krcrypto::free_observer.store(observer, std::memory_order_release);
}
