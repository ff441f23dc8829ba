// ResponseChunk: one heap block holding a received answer body.
//
// Layout: the header below, then the received bytes, then 32 zero bytes. `size` is the
// received count plus 31; `data` points at the first received byte. Callers of the library
// see `data` and `size` through get_response_data. A chunk is owned through ResponseChunkPtr,
// which releases it and the chain behind it.
#ifndef MEVHELP_HTTP_RESPONSE_CHUNK_H_
#define MEVHELP_HTTP_RESPONSE_CHUNK_H_

#include <cstddef>
#include <cstdint>
#include <memory>

struct ResponseChunk {
  ResponseChunk* next;  // always null
  std::uint32_t size;
  char* data;
};

// Releases a chunk and the chain behind it.
struct ResponseChunkFree {
  void operator()(ResponseChunk* chunk) const;
};

using ResponseChunkPtr = std::unique_ptr<ResponseChunk, ResponseChunkFree>;

// A zero-filled chunk holding a copy of `count` bytes of `bytes` (null only with count 0),
// or null when the memory is not there or `size` could not hold the count.
ResponseChunkPtr make_response_chunk(const void* bytes, std::size_t count);

#endif  // MEVHELP_HTTP_RESPONSE_CHUNK_H_
