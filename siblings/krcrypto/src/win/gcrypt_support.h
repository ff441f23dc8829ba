// libgcrypt, initialised once per process, and owning handles for its objects.
//
// libgcrypt comes as its own DLL (libgcrypt-20.dll, LGPL-2.1+), never linked statically.
// Secret numbers and the S-expressions built from them live in its secure memory, which it
// wipes when they are released.
#ifndef KRCRYPTO_SRC_WIN_GCRYPT_SUPPORT_H_
#define KRCRYPTO_SRC_WIN_GCRYPT_SUPPORT_H_

#include <gcrypt.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "secure_bytes.h"

namespace krcrypto::gcry {

// Initialises libgcrypt on the first call (thread-safe): version check, secure memory, and a
// log handler that keeps only errors (libgcrypt's notes, such as the one about Windows disk
// statistics it reads for entropy, would otherwise reach standard error). False when the
// library cannot be used.
bool ready();

struct SexpRelease {
  void operator()(gcry_sexp_t s) const { gcry_sexp_release(s); }
};
struct MpiRelease {
  void operator()(gcry_mpi_t m) const { gcry_mpi_release(m); }
};
struct CipherClose {
  void operator()(gcry_cipher_hd_t h) const { gcry_cipher_close(h); }
};
struct GcryFree {
  void operator()(void* p) const { gcry_free(p); }
};
using Sexp = std::unique_ptr<gcry_sexp, SexpRelease>;
using Mpi = std::unique_ptr<gcry_mpi, MpiRelease>;
using Cipher = std::unique_ptr<gcry_cipher_handle, CipherClose>;
using SecureCopy = std::unique_ptr<unsigned char, GcryFree>;

// A copy of the bytes in secure memory, so that an S-expression built from it (%b) is made
// in secure memory too. Null when memory runs out.
SecureCopy secure_copy(const unsigned char* p, std::size_t n);

// The unsigned big-endian number in `p`; in secure memory when `secret`. Null on failure.
Mpi mpi_from(const unsigned char* p, std::size_t n, bool secret);
Mpi mpi_from(const SecureBytes& bytes, bool secret);
// The number as unsigned big-endian bytes, left-padded with zeros to `width` when it is
// shorter (0: its own length). Empty when it does not fit `width`.
SecureBytes mpi_bytes(gcry_mpi_t m, std::size_t width = 0);

// The data of the first sub-list named `token` (its second element); nullopt when absent.
std::optional<SecureBytes> token_bytes(gcry_sexp_t list, std::string_view token);

}  // namespace krcrypto::gcry

#endif  // KRCRYPTO_SRC_WIN_GCRYPT_SUPPORT_H_
