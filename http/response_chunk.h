// The response chunk: one heap block holding a received body.
//
// Layout: the header below, then the received bytes, then 32 zero bytes. `size` is the
// received count plus 31; `data` points at the first received byte. Callers of the library
// see `data` and `size` through get_response_data.
#ifndef MEVHELP_HTTP_RESPONSE_CHUNK_H_
#define MEVHELP_HTTP_RESPONSE_CHUNK_H_

#include <cstddef>
#include <cstdint>

struct response_chunk {
  response_chunk* next;  // always null
  std::uint32_t size;
  char* data;
};

// A zero-filled chunk holding a copy of `count` bytes of `bytes` (null only with count 0),
// or null when the memory is not there.
response_chunk* make_response_chunk(const void* bytes, std::size_t count);

// Releases the chunk and the chain behind it; null is allowed.
void free_response_chunks(response_chunk* chunk);

#endif  // MEVHELP_HTTP_RESPONSE_CHUNK_H_
