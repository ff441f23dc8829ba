// Requests per second through invoke2 with 64 requests in flight over keep-alive connections,
// against libcurl's multi interface alone driving the same local server in the same process;
// and the heap memory that one live session holds.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <tidepump/tidepump.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <map>
#include <vector>

#include "heap_counter.h"
#include "mevhelp/httputilx.h"
#include "test_servers.h"

namespace {

constexpr int kInFlight = 64;
constexpr int kBatch = 4000;
constexpr const char kHeaders[] = "Content-Type: application/x-www-form-urlencoded;charset:utf-8";

testing_http::TestServer& server() {
  static testing_http::TestServer* s = new testing_http::TestServer(kInFlight + 8);
  return *s;
}

// Ours: each callback asks the main loop to start the next request, as a host would.
void BM_Invoke2(benchmark::State& state) {
  const std::string url = server().url("/echo");
  const tidepump::loop_id main = tidepump::hook_message_loop({});
  std::atomic<int> done{0};
  int started = 0;
  std::function<void()> start_one;
  http_complete_proc_t on_done = [&](long, session_context* s) {
    int length = 0;
    benchmark::DoNotOptimize(get_response_data(s, length));
    done.fetch_add(1);
    tidepump::run_on_thread(main, start_one, 0);
  };
  start_one = [&] {
    if (started >= kBatch) return;
    ++started;
    invoke2(url.c_str(), "", "", 0, 0, on_done, 0, HTTP_METHOD_GET, 0, true);
  };
  for (auto _ : state) {
    done = 0;
    started = 0;
    for (int i = 0; i < kInFlight; ++i) start_one();
    tidepump::run_until([&] { return done.load() == kBatch; }, std::chrono::seconds(60));
  }
  tidepump::run_pending();
  state.SetItemsProcessed(state.iterations() * kBatch);
}

std::size_t discard(char*, std::size_t size, std::size_t n, void*) { return size * n; }

// Raw: libcurl's multi interface with 64 reused easy handles, on this thread.
void BM_RawCurlMulti(benchmark::State& state) {
  const std::string url = server().url("/echo");
  CURLM* multi = curl_multi_init();
  curl_slist* headers = curl_slist_append(nullptr, kHeaders);
  std::vector<CURL*> easy(kInFlight);
  auto configure = [&](CURL* e) {
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  };
  for (CURL*& e : easy) {
    e = curl_easy_init();
    configure(e);
  }
  for (auto _ : state) {
    int started = 0, done = 0;
    for (CURL* e : easy) {
      curl_multi_add_handle(multi, e);
      ++started;
    }
    while (done < kBatch) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        CURL* e = m->easy_handle;
        curl_multi_remove_handle(multi, e);
        ++done;
        if (started < kBatch) {
          curl_multi_add_handle(multi, e);
          ++started;
        }
      }
      if (done < kBatch) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
  }
  for (CURL* e : easy) curl_easy_cleanup(e);
  curl_slist_free_all(headers);
  curl_multi_cleanup(multi);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_Invoke2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RawCurlMulti)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Heap held per live session: sessions kept after their answer (set_auto_delete false),
// counted through operator new; the answer's chunk (bytes + 56) comes on top.
void report_session_memory() {
  const std::string url = server().url("/echo");
  constexpr int kSessions = 256;
  std::atomic<int> answered{0};
  std::vector<session_context*> kept;
  http_complete_proc_t keep = [&](long, session_context* s) {
    set_auto_delete(s, false);
    answered.fetch_add(1);
  };
  invoke2(
      url.c_str(), "", "", 0, 0, [](long, session_context*) {}, 0, HTTP_METHOD_GET, 0,
      true);  // warms up the library's statics
  tidepump::run_until([] { return false; }, std::chrono::milliseconds(100));
  const long long before = heap_bytes_live();
  for (int i = 0; i < kSessions; ++i) {
    kept.push_back(invoke2(url.c_str(), "", "", 0, 0, keep, 0, HTTP_METHOD_GET, 0, true));
  }
  tidepump::run_until([&] { return answered.load() == kSessions; }, std::chrono::seconds(30));
  const long long after = heap_bytes_live();
  int length = 0;
  get_response_data(kept.front(), length);
  for (session_context* s : kept) cancel_http_request(s);
  std::cout << "live session: " << (after - before) / kSessions
            << " bytes of heap (answered, kept), plus its answer's chunk of " << length - 31
            << " + 56 bytes\n";
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("items_per_second");
      if (it != r.counters.end()) rates_[r.benchmark_name()] = it->second;
    }
  }
  void print_ratio() {
    const double ours = rates_["BM_Invoke2/min_time:2.000/real_time"];
    const double raw = rates_["BM_RawCurlMulti/min_time:2.000/real_time"];
    if (ours > 0 && raw > 0) {
      std::cout << "requests/s ours " << ours << ", raw " << raw
                << ", ratio ours/raw = " << ours / raw << "\n";
    }
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio();
  report_session_memory();
  return 0;
}
