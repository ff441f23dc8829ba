/*
 * Builds and frees answer blocks; header and bytes share one allocation, so a single free releases
 * both.
 */
#include "http/response_chunk.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr std::size_t kTrailingZeros = 32;
constexpr std::uint32_t kSizeExtra = kTrailingZeros - 1;  // `size` counts 31 of the zeros
}  // namespace

void ResponseChunkFree::operator()(ResponseChunk* chunk) const {
  while (chunk != nullptr) {
    // Read before the free, which ends the life of the header holding it.
    ResponseChunk* next = chunk->next;
    std::free(chunk);
    chunk = next;
  }
}

ResponseChunkPtr make_response_chunk(const void* bytes, std::size_t count) {
  // Keeps count + 31 within the 32-bit size; 5 bytes give 36.
  if (count > UINT32_MAX - kSizeExtra) return nullptr;
  void* block = std::calloc(1, sizeof(ResponseChunk) + count + kTrailingZeros);
  if (block == nullptr) return nullptr;
  ResponseChunkPtr chunk(static_cast<ResponseChunk*>(block));
  chunk->next = nullptr;
  chunk->size = static_cast<std::uint32_t>(count + kSizeExtra);
  chunk->data = static_cast<char*>(block) + sizeof(ResponseChunk);
  if (count != 0) std::memcpy(chunk->data, bytes, count);
  return chunk;
}
