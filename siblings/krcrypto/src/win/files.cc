// Key and certificate files on Windows. Paths are UTF-8 and go to the system as UTF-16.
//
// Reading opens the file itself, never what a final link points to, without waiting on
// anything, and takes only a regular file. Writing goes through a temporary file beside the
// target, made with a DACL that grants the token's user alone, flushed and moved over the
// target, so readers see the old file or the whole new one, and a crash never leaves half a
// key. A target that is briefly held open elsewhere (a reader, a virus scanner) is retried
// for a bounded time. A failure leaves its cause as the thread's last error (GetLastError), as
// krcrypto.h promises, also when cleaning up after it would change it.
// clang-format off
#include <windows.h>
// clang-format on
#include <krcrypto/krcrypto.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "buffers.h"
#include "guarded.h"
#include "owner_only.h"
#include "wide.h"

namespace {

constexpr int kMoveAttempts = 12;  // about one and a half seconds in all
constexpr DWORD kFirstPause = 10;  // milliseconds, doubling up to kLongestPause
constexpr DWORD kLongestPause = 200;

struct HandleClose {
  void operator()(HANDLE h) const {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using Handle = std::unique_ptr<void, HandleClose>;

// The path's last component, as the caller or the system names it.
std::wstring_view last_component(std::wstring_view path) {
  const std::size_t at = path.find_last_of(L"\\/");
  return at == std::wstring_view::npos ? path : path.substr(at + 1);
}

// Whether the open file is the one the path names and not one reached through a link: on
// Windows FILE_FLAG_OPEN_REPARSE_POINT already opens a link itself, but a link that the
// system resolves silently (as Wine does with the links of the host) shows only in the final
// name of what was opened.
bool opened_itself(HANDLE file, const std::wstring& path) {
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(file, final_path.data(), MAX_PATH, FILE_NAME_NORMALIZED);
  if (n >= MAX_PATH) {
    final_path.resize(n + 1);
    n = GetFinalPathNameByHandleW(file, final_path.data(), n + 1, FILE_NAME_NORMALIZED);
  }
  if (n == 0 || n >= final_path.size()) return false;
  final_path.resize(n);
  const std::wstring_view wanted = last_component(path);
  const std::wstring_view found = last_component(final_path);
  return CompareStringOrdinal(wanted.data(), static_cast<int>(wanted.size()), found.data(),
                              static_cast<int>(found.size()), TRUE) == CSTR_EQUAL;
}

bool ends_in_separator(const std::string& path) {
  return path.back() == '\\' || path.back() == '/';
}

// Returns `code` with `error` as the thread's last error.
int fail(int code, DWORD error) {
  SetLastError(error);
  return code;
}

int bad_argument() { return fail(kKrBadArgument, ERROR_INVALID_PARAMETER); }

// What is not a regular file of its own (a device, a pipe, a folder, a link) is refused as a
// parameter the function does not take, as on POSIX (EINVAL).
int not_a_regular_file() { return fail(kKrFileError, ERROR_INVALID_PARAMETER); }

int too_large() { return fail(kKrOutputTooLarge, ERROR_FILE_TOO_LARGE); }

bool write_all(HANDLE file, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    const DWORD chunk = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
    DWORD written = 0;
    if (!WriteFile(file, p, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    p += written;
    n -= written;
  }
  return true;
}

// The full path, which MoveFileExW wants.
std::optional<std::wstring> full_path(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return std::nullopt;
  std::wstring full(n, L'\0');
  const DWORD m = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (m == 0 || m >= n) return std::nullopt;
  full.resize(m);
  return full;
}

bool briefly_locked(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

// The work of ReadFromFile, which may throw.
int read_file(const char* path, unsigned char** out, int* length) {
  krcrypto::clear_out(out, length);
  if (path == nullptr || *path == '\0' || out == nullptr) return bad_argument();
  const std::optional<std::wstring> wide = krcrypto::widen(path);
  if (!wide) return bad_argument();
  // Shared for deleting too, so a writer can replace the file while it is being read.
  Handle file(CreateFileW(
      wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return kKrFileError;
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return not_a_regular_file();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return kKrFileError;
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      !opened_itself(file.get(), *wide)) {
    return not_a_regular_file();
  }
  const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (size > kKrMaxFileSize) return too_large();
  // Read to the end rather than trusting the size alone: the file may change meanwhile.
  krcrypto::SecureBytes bytes(static_cast<std::size_t>(size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() > kKrMaxFileSize) return too_large();
      krcrypto::SecureBytes bigger(bytes.size() * 2);
      std::memcpy(bigger.data(), bytes.data(), used);
      bytes = std::move(bigger);
    }
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + used, static_cast<DWORD>(bytes.size() - used), &got,
                  nullptr)) {
      return kKrFileError;
    }
    if (got == 0) break;
    used += got;
  }
  if (used > kKrMaxFileSize) return too_large();  // grown while it was read
  bytes.shrink(used);
  return krcrypto::hand_out(bytes, out, length);
}

// The work of SaveToFile, which may throw.
int save_file(const unsigned char* data, int length, const char* path) {
  if (path == nullptr || *path == '\0' || length < 0 || (data == nullptr && length > 0)) {
    return bad_argument();
  }
  const std::string target_text(path);
  if (ends_in_separator(target_text)) return bad_argument();
  const std::optional<std::wstring> wide = krcrypto::widen(target_text);
  if (!wide) return bad_argument();
  const std::optional<std::wstring> target = full_path(*wide);
  std::optional<krcrypto::OwnerOnly> owner_only = krcrypto::OwnerOnly::make();
  if (!target || !owner_only) return kKrFileError;
  const DWORD existing = GetFileAttributesW(target->c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return fail(kKrFileError, ERROR_ACCESS_DENIED);  // what moving a file over it would give
  }

  std::wstring temp;
  Handle file(INVALID_HANDLE_VALUE);
  for (int attempt = 0; attempt < 100 && file.get() == INVALID_HANDLE_VALUE; ++attempt) {
    temp = *target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(attempt);
    file.reset(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, owner_only->attributes(), CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      return kKrFileError;
    }
  }
  if (file.get() == INVALID_HANDLE_VALUE) return kKrFileError;
  bool done =
      write_all(file.get(), data, static_cast<std::size_t>(length)) && FlushFileBuffers(file.get());
  DWORD error = done ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(file.release()) && done) {
    done = false;
    error = GetLastError();
  }
  if (done) {
    done = false;
    DWORD pause = kFirstPause;
    for (int attempt = 0; attempt < kMoveAttempts && !done; ++attempt) {
      done = MoveFileExW(temp.c_str(), target->c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
      if (done) break;
      error = GetLastError();
      if (!briefly_locked(error)) break;
      Sleep(pause);
      pause = pause * 2 > kLongestPause ? kLongestPause : pause * 2;
    }
  }
  if (!done) {
    DeleteFileW(temp.c_str());
    return fail(kKrFileError, error);
  }
  return kKrOk;
}

}  // namespace

int ReadFromFile(const char* path, unsigned char** out, int* length) {
  return krcrypto::guarded([&]() -> int { return read_file(path, out, length); });
}

int SaveToFile(const unsigned char* data, int length, const char* path) {
  return krcrypto::guarded([&]() -> int { return save_file(data, length, path); });
}
