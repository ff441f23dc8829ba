// Buffers that krcrypto hands to its callers. Each remembers its size and whether it may
// hold a secret, so that Free can wipe it before it goes back to the heap; each has a NUL
// after its bytes, so text outputs can be read as C strings.
#ifndef KRCRYPTO_SRC_BUFFERS_H_
#define KRCRYPTO_SRC_BUFFERS_H_

#include <cstddef>
#include <string_view>

#include "secure_bytes.h"

namespace krcrypto {

// What a buffer will hold: anything that may be secret (the default: keys, plain text, file
// contents) is wiped when it is released; cipher text, made to be sent, is not, which spares
// the data ciphers a second pass over every byte they encrypt.
enum class Holds { kSecret, kCipherText };

// A new buffer of `n` bytes (not zeroed) plus a NUL, or null when memory runs out.
unsigned char* allocate_out(std::size_t n, Holds holds = Holds::kSecret);

// Copies the bytes into a new buffer and stores it and its length in the outputs (either
// output may be null). Returns 0, or kKrInternal when memory runs out (outputs untouched).
int hand_out(const unsigned char* p, std::size_t n, unsigned char** out, int* out_length);
int hand_out(const SecureBytes& bytes, unsigned char** out, int* out_length);
int hand_out_text(std::string_view text, char** out, int* out_length);

// Hands out two texts together (each whose address is given): both, or on failure neither.
int hand_out_pair(std::string_view first, const SecureBytes& second, char** first_out,
                  char** second_out);

// Starts an output pair at null / 0 (when the addresses are given).
template <class Byte>
void clear_out(Byte** out, int* out_length) {
  if (out != nullptr) *out = nullptr;
  if (out_length != nullptr) *out_length = 0;
}

// Wipes a buffer from allocate_out (unless it holds cipher text) and releases it.
void release_out(void* p);

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_BUFFERS_H_
