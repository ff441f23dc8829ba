#include "http/response_chunk.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
constexpr std::size_t kTrailingZeros = 32;
}

response_chunk* make_response_chunk(const void* bytes, std::size_t count) {
  if (count > UINT32_MAX - 31) return nullptr;
  void* block = std::calloc(1, sizeof(response_chunk) + count + kTrailingZeros);
  if (block == nullptr) return nullptr;
  auto* chunk = static_cast<response_chunk*>(block);
  chunk->next = nullptr;
  chunk->size = static_cast<std::uint32_t>(count + 31);
  chunk->data = static_cast<char*>(block) + sizeof(response_chunk);
  if (count != 0) std::memcpy(chunk->data, bytes, count);
  return chunk;
}

void free_response_chunks(response_chunk* chunk) {
  while (chunk != nullptr) {
    response_chunk* next = chunk->next;
    std::free(chunk);
    chunk = next;
  }
}
