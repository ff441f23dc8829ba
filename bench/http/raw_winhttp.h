// Raw WinHTTP in asynchronous mode, as a lean client of its own would drive it: one session,
// one connection handle, a fixed number of GET requests in flight, each body read and dropped,
// the next request started from the callback of the last one.
#ifndef MEVHELP_BENCH_HTTP_RAW_WINHTTP_H_
#define MEVHELP_BENCH_HTTP_RAW_WINHTTP_H_

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <functional>
#include <string>

namespace bench_http {

class RawWinHttp {
 public:
  RawWinHttp(const std::wstring& host, int port, const std::wstring& path, int in_flight);
  ~RawWinHttp();
  RawWinHttp(const RawWinHttp&) = delete;
  RawWinHttp& operator=(const RawWinHttp&) = delete;

  // Runs `total` requests; false when any of them failed.
  bool batch(int total);

 private:
  struct Call;
  static void CALLBACK on_status(HINTERNET h, DWORD_PTR context, DWORD code, void* info, DWORD n);
  void start();
  void done(Call& call, HINTERNET h, bool ok);

  std::wstring path_;
  int in_flight_;
  HINTERNET session_ = nullptr;
  HINTERNET connection_ = nullptr;
  std::atomic<int> started_{0};
  std::atomic<int> finished_{0};
  std::atomic<bool> failed_{false};
  int total_ = 0;
  HANDLE all_done_ = nullptr;
};

// What both Windows benchmarks measure: GET /echo of the plain test server at `port`, 64 in
// flight, in batches of 256. `ours(n)` runs n requests and tells whether all succeeded.
// Prints the comparison with raw WinHTTP; false when any request of either side failed.
inline constexpr int kInFlight = 64;
inline constexpr int kBatch = 256;
bool compare_with_raw_winhttp(const std::string& ours_name, int port,
                              const std::function<bool(int)>& ours);

}  // namespace bench_http

#endif  // MEVHELP_BENCH_HTTP_RAW_WINHTTP_H_
