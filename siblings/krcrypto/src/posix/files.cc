// Key and certificate files. Reads take only regular files of bounded size, checked on the
// open descriptor. Writes go through a temporary file beside the target, created owner-only,
// flushed to disk and renamed over the target, so readers see the old file or the whole new
// one, and a crash never leaves half a key. Failures leave their cause in errno.
#include <fcntl.h>
#include <krcrypto/krcrypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "buffers.h"
#include "ossl.h"

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { close(); }
  int get() const { return fd_; }
  int close() {
    int rc = 0;
    if (fd_ >= 0) rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

bool write_all(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

int too_large() {
  errno = EFBIG;
  return kKrOutputTooLarge;
}

int bad_argument() {
  errno = EINVAL;
  return kKrBadArgument;
}

}  // namespace

int ReadFromFile(const char* path, unsigned char** out, int* length) {
  krcrypto::clear_out(out, length);
  if (path == nullptr || *path == '\0' || out == nullptr) return bad_argument();
  // Opened without blocking, so that a FIFO or a device in the file's place cannot hang the
  // caller before its kind is seen, and without following a final symbolic link.
  Fd fd(::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return kKrFileError;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return kKrFileError;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return kKrFileError;
  }
  if (st.st_size > static_cast<off_t>(kKrMaxFileSize)) return too_large();
  // Read to the end rather than trusting the size alone: the file may change meanwhile.
  krcrypto::SecureBytes bytes(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() > kKrMaxFileSize) return too_large();
      krcrypto::SecureBytes bigger(bytes.size() * 2);
      std::copy(bytes.data(), bytes.data() + used, bigger.data());
      bytes = std::move(bigger);
    }
    const ssize_t r = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (r < 0) {
      if (errno == EINTR) continue;
      return kKrFileError;
    }
    if (r == 0) break;
    used += static_cast<std::size_t>(r);
  }
  if (used > kKrMaxFileSize) return too_large();  // grown while it was read
  bytes.shrink(used);
  return krcrypto::hand_out(bytes, out, length);
}

int SaveToFile(const unsigned char* data, int length, const char* path) {
  if (path == nullptr || *path == '\0' || length < 0 || (data == nullptr && length > 0)) {
    return bad_argument();
  }
  const std::string target(path);
  if (target.back() == '/') return bad_argument();
  std::string temp;
  int raw_fd = -1;
  for (int attempt = 0; attempt < 100 && raw_fd < 0; ++attempt) {
    temp = target + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(attempt);
    raw_fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (raw_fd < 0 && errno != EEXIST) return kKrFileError;
  }
  if (raw_fd < 0) return kKrFileError;
  Fd fd(raw_fd);
  const bool written = write_all(fd.get(), data, static_cast<std::size_t>(length)) &&
                       ::fchmod(fd.get(), 0600) == 0 && ::fsync(fd.get()) == 0;
  if (fd.close() != 0 || !written || std::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;  // the caller's to report; the clean-up must not change it
    ::unlink(temp.c_str());
    errno = error;
    return kKrFileError;
  }
  return kKrOk;
}
