/*
 * Starts libgcrypt and moves byte strings in and out of its numbers and S-expressions. The
 * conversions do not call ready() themselves, so it must have returned true before they are used.
 * Results come back in owning handles or SecureBytes, with null, nullopt or an empty buffer for
 * failure.
 */
#include "gcrypt_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace krcrypto::gcry {
namespace {

// The oldest libgcrypt with everything used here (growing secure memory, extract_param).
constexpr char kMinimumVersion[] = "1.8.0";
constexpr int kSecureMemory = 64 * 1024;

void log_errors_only(void*, int level, const char* format, va_list args) {
  // Debug is numbered above error in libgcrypt, so the threshold alone would let it through.
  if (level < GCRY_LOG_ERROR || level == GCRY_LOG_DEBUG) return;
  std::vfprintf(stderr, format, args);
}

bool initialise() {
  gcry_set_log_handler(log_errors_only, nullptr);
  // The version check also initialises the library, so it precedes the secure memory setup, which
  // in turn must come before INITIALIZATION_FINISHED.
  if (gcry_check_version(kMinimumVersion) == nullptr) return false;
  gcry_control(GCRYCTL_SUSPEND_SECMEM_WARN);
  gcry_control(GCRYCTL_INIT_SECMEM, kSecureMemory, 0);
  gcry_control(GCRYCTL_AUTO_EXPAND_SECMEM, kSecureMemory, 0);
  gcry_control(GCRYCTL_RESUME_SECMEM_WARN);
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  return true;
}

}  // namespace

bool ready() {
  static std::once_flag once;
  static bool usable = false;
  // A failed start is remembered too: later calls return false without another try.
  std::call_once(once, [] { usable = initialise(); });
  return usable;
}

SecureCopy secure_copy(const unsigned char* p, std::size_t n) {
  // Asking for at least one byte keeps null meaning a failed allocation, even for empty input.
  SecureCopy copy(static_cast<unsigned char*>(gcry_malloc_secure(n > 0 ? n : 1)));
  if (copy && n > 0) std::memcpy(copy.get(), p, n);
  return copy;
}

Mpi mpi_from(const unsigned char* p, std::size_t n, bool secret) {
  gcry_mpi_t m = nullptr;
  static const unsigned char kZero = 0;
  // Empty input is scanned as a single zero byte, giving the number 0 without touching `p`.
  if (gcry_mpi_scan(&m, GCRYMPI_FMT_USG, n > 0 ? p : &kZero, n > 0 ? n : 1, nullptr) != 0) {
    return nullptr;
  }
  if (secret) gcry_mpi_set_flag(m, GCRYMPI_FLAG_SECURE);
  return Mpi(m);
}

Mpi mpi_from(const SecureBytes& bytes, bool secret) {
  return mpi_from(bytes.data(), bytes.size(), secret);
}

SecureBytes mpi_bytes(gcry_mpi_t m, std::size_t width) {
  // Bits round up to bytes: 1023 bits need 128, so a width of 256 leaves 128 leading zeros. Zero
  // has no bits and yields one zero byte at width 0.
  const std::size_t own = (gcry_mpi_get_nbits(m) + 7) / 8;
  if (width == 0) width = own > 0 ? own : 1;
  if (own > width) return {};
  SecureBytes out(width);
  std::size_t written = 0;
  if (own > 0 &&
      gcry_mpi_print(GCRYMPI_FMT_USG, out.data() + (width - own), own, &written, m) != 0) {
    return {};
  }
  return out;
}

std::optional<SecureBytes> token_bytes(gcry_sexp_t list, std::string_view token) {
  Sexp found(gcry_sexp_find_token(list, std::string(token).c_str(), 0));
  if (!found) return std::nullopt;
  std::size_t n = 0;
  // The data points into `found`, so it is copied before that list is released.
  const char* data = gcry_sexp_nth_data(found.get(), 1, &n);
  if (data == nullptr) return std::nullopt;
  return SecureBytes(reinterpret_cast<const unsigned char*>(data), n);
}

}  // namespace krcrypto::gcry
