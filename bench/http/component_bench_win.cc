// Windows: requests per second through the HTTP component (mevhttp over WinHTTP) with 64
// requests in flight over kept-alive connections, against raw WinHTTP driving the same Linux
// test server in the same run; and the memory one live request holds.
//
// The server comes from the test server program (MEVHELP_TEST_SERVERS names its endpoints);
// bench/http/run_win.sh starts it and runs this program under Wine pinned to two cores.
#include <mevhttp/mevhttp.h>
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "http/process_heap.h"
#include "http/raw_winhttp.h"
#include "support/server_endpoints.h"

namespace {

using mevhttp::guid;

using bench_http::kInFlight;

mevIHttpClient* client() {
  static mevIHttpClient* c = [] {
    const mevGUID class_id = guid(mevhttp::kClientClassId);
    const mevGUID client_id = guid(mevhttp::kClientInterfaceId);
    void* out = nullptr;
    mevDllGetClassObject(&class_id, &client_id, nullptr, &out);
    return static_cast<mevIHttpClient*>(out);
  }();
  return c;
}

// Ours: each answer's event closes its request (as the session layer does) and starts the
// next one.
class ComponentRunner final : public mevIHttpClientEvent {
 public:
  explicit ComponentRunner(std::string url) : url_(std::move(url)) {
    void* container = nullptr;
    client()->QueryInterface(guid(mevhttp::kEventContainerId), &container);
    mevIEventPoint* point = nullptr;
    static_cast<mevIEventContainer*>(container)->FindEventPoint(guid(mevhttp::kClientEventId),
                                                                &point);
    point->Subscribe(this, &cookie_);
    point->Release();
    static_cast<mevIEventContainer*>(container)->Release();
  }

  bool batch(int total) {
    total_ = total;
    started_ = 0;
    failed_ = false;
    {
      std::lock_guard lock(mutex_);
      finished_ = 0;
    }
    for (int i = 0; i < kInFlight; ++i) start();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return finished_ == total_; });
    return !failed_;
  }

  mevHRESULT MEVHTTP_CALL OnReceive(mevHANDLE handle, std::uint32_t error, mevIHttpBody* body,
                                    std::uint32_t status) override {
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (body != nullptr) body->GetData(&data, &size);
    if (error != 0 || status != 200 || size == 0) failed_ = true;
    client()->CloseRequest(handle);
    start();
    bool all;
    {
      std::lock_guard lock(mutex_);
      all = ++finished_ == total_;
    }
    if (all) done_.notify_one();
    return mevS_OK;
  }

  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID& iid, void** out) override {
    *out = iid == guid(mevhttp::kClientEventId) ? this : nullptr;
    return *out != nullptr ? mevS_OK : mevE_NOINTERFACE;
  }
  mevHRESULT MEVHTTP_CALL QueryInterface2(const mevGUID&, void** out) override {
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  std::uint32_t MEVHTTP_CALL AddRef() override { return 2; }  // lives as long as the program
  std::uint32_t MEVHTTP_CALL Release() override { return 1; }
  mevHRESULT MEVHTTP_CALL OnEvent(mevHANDLE, std::uint32_t, std::uint32_t, std::uint32_t,
                                  void*) override {
    return mevS_OK;
  }

 private:
  // Starts the next request of the batch, if any is left (from this thread or the event one).
  void start() {
    if (started_.fetch_add(1) >= total_) return;
    mevHANDLE handle = 0;
    if (client()->SendRequest(url_.c_str(), "GET", "", nullptr, &handle) != mevS_OK) failed_ = true;
  }

  std::string url_;
  std::uint32_t cookie_ = 0;
  int total_ = 0;
  std::atomic<int> started_{0};
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  std::condition_variable done_;
  int finished_ = 0;
};

// Heap bytes in use in every heap of the process (the component's, the C runtime's and
// WinHTTP's), and the memory committed besides (under Wine mostly the stacks of the threads
// that WinHTTP keeps waiting for silent servers).
struct Memory {
  long long heap = 0;
  long long committed = 0;
};

Memory memory_now() {
  Memory m;
  m.heap = bench_http::heap_bytes_in_use();
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  m.committed = static_cast<long long>(counters.PagefileUsage);
  return m;
}

constexpr int kHeld = 64;

void report(const char* who, const Memory& before, const Memory& during) {
  std::printf(
      "live request, %s: %lld bytes of heap, %lld bytes committed in all (%d requests "
      "waiting on a silent server)\n",
      who, (during.heap - before.heap) / kHeld, (during.committed - before.committed) / kHeld,
      kHeld);
}

// The memory that requests waiting on a silent server hold, per request: through the
// component, and through raw WinHTTP for comparison.
void report_request_memory(const testing_http::ServerEndpoints& servers) {
  const std::string url = servers.url("stall", "/x");
  std::vector<mevHANDLE> handles;
  Memory before = memory_now();
  for (int i = 0; i < kHeld; ++i) {
    mevHANDLE h = 0;
    client()->SendRequest(url.c_str(), "GET", "", nullptr, &h);
    handles.push_back(h);
  }
  Sleep(1000);  // all connected and waiting
  report("component", before, memory_now());
  for (mevHANDLE h : handles) client()->CloseRequest(h);
  Sleep(1000);

  HINTERNET session = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  HINTERNET connection =
      WinHttpConnect(session, L"127.0.0.1", static_cast<INTERNET_PORT>(servers.port("stall")), 0);
  std::vector<HINTERNET> requests;
  before = memory_now();
  for (int i = 0; i < kHeld; ++i) {
    HINTERNET r = WinHttpOpenRequest(connection, L"GET", L"/x", nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES, 0);
    WinHttpSendRequest(r, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
    requests.push_back(r);
  }
  Sleep(1000);
  report("raw WinHTTP", before, memory_now());
  for (HINTERNET r : requests) WinHttpCloseHandle(r);
  WinHttpCloseHandle(connection);
  WinHttpCloseHandle(session);
}

}  // namespace

int main() {
  const testing_http::ServerEndpoints& servers = testing_http::ServerEndpoints::get();
  if (!servers.ok() || client() == nullptr) {
    std::fprintf(stderr, "no test servers (MEVHELP_TEST_SERVERS) or no HTTP component\n");
    return 1;
  }
  report_request_memory(servers);
  ComponentRunner ours(servers.url("plain", "/echo"));
  const bool ok = bench_http::compare_with_raw_winhttp("component", servers.port("plain"),
                                                       [&](int n) { return ours.batch(n); });
  if (!ok) std::fprintf(stderr, "some requests failed\n");
  return ok ? 0 : 1;
}
