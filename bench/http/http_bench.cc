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

#include "heap_meter.h"
#include "mevhelp/httputilx.h"
#include "support/test_servers.h"

namespace {

constexpr int kInFlight = 64;
constexpr int kBatch = 4000;
constexpr const char kHeaders[] = "Content-Type: application/x-www-form-urlencoded;charset:utf-8";

testing_http::TestServer& server() {
  static testing_http::TestServer* s = new testing_http::TestServer(2 * kInFlight + 8);
  // Connections are served one thread each, and both clients keep 64 of them open.
  return *s;
}

// Ours: each callback asks the main loop to start the next request, as a host would.
class OursRunner {
 public:
  OursRunner() : url_(server().url("/echo")), main_(tidepump::hook_message_loop({})) {
    on_done_ = [this](long, session_context* s) {
      int length = 0;
      benchmark::DoNotOptimize(get_response_data(s, length));
      done_.fetch_add(1);
      tidepump::run_on_thread(main_, start_one_, 0);
    };
    start_one_ = [this] {
      if (started_ >= kBatch) return;
      ++started_;
      invoke2(url_.c_str(), "", "", 0, 0, on_done_, 0, HTTP_METHOD_GET, 0, true);
    };
  }
  void batch() {
    done_ = 0;
    started_ = 0;
    for (int i = 0; i < kInFlight; ++i) start_one_();
    tidepump::run_until([this] { return done_.load() == kBatch; }, std::chrono::seconds(60));
    tidepump::run_pending();
  }

 private:
  std::string url_;
  tidepump::loop_id main_;
  std::atomic<int> done_{0};
  int started_ = 0;
  std::function<void()> start_one_;
  http_complete_proc_t on_done_;
};

std::size_t discard(char*, std::size_t size, std::size_t n, void*) { return size * n; }

// Raw: libcurl's multi interface with 64 reused easy handles, on this thread.
class RawRunner {
 public:
  RawRunner() : url_(server().url("/echo")), multi_(curl_multi_init()) {
    headers_ = curl_slist_append(nullptr, kHeaders);
    for (CURL*& e : easy_) {
      e = curl_easy_init();
      curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
      curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers_);
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &discard);
      curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    }
  }
  ~RawRunner() {
    for (CURL* e : easy_) curl_easy_cleanup(e);
    curl_slist_free_all(headers_);
    curl_multi_cleanup(multi_);
  }
  void batch() {
    int started = 0, done = 0;
    for (CURL* e : easy_) {
      curl_multi_add_handle(multi_, e);
      ++started;
    }
    while (done < kBatch) {
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        CURL* e = m->easy_handle;
        curl_multi_remove_handle(multi_, e);
        ++done;
        if (started < kBatch) {
          curl_multi_add_handle(multi_, e);
          ++started;
        }
      }
      if (done < kBatch) curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
    }
  }

 private:
  std::string url_;
  CURLM* multi_;
  curl_slist* headers_ = nullptr;
  CURL* easy_[kInFlight];
};

void BM_Invoke2(benchmark::State& state) {
  OursRunner ours;
  for (auto _ : state) ours.batch();
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_RawCurlMulti(benchmark::State& state) {
  RawRunner raw;
  for (auto _ : state) raw.batch();
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// Both in turn, batch by batch, so that a change in the machine's load hits both alike.
void BM_Interleaved(benchmark::State& state) {
  OursRunner ours;
  RawRunner raw;
  double ours_s = 0, raw_s = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ours.batch();
    const auto t1 = std::chrono::steady_clock::now();
    raw.batch();
    const auto t2 = std::chrono::steady_clock::now();
    ours_s += std::chrono::duration<double>(t1 - t0).count();
    raw_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations()) * kBatch;
  state.counters["ours_rps"] = n / ours_s;
  state.counters["raw_rps"] = n / raw_s;
  state.counters["ratio"] = raw_s / ours_s;
}

BENCHMARK(BM_Invoke2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RawCurlMulti)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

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
  const long long before = static_cast<long long>(heap_meter::live_bytes());
  for (int i = 0; i < kSessions; ++i) {
    kept.push_back(invoke2(url.c_str(), "", "", 0, 0, keep, 0, HTTP_METHOD_GET, 0, true));
  }
  tidepump::run_until([&] { return answered.load() == kSessions; }, std::chrono::seconds(30));
  const long long after = static_cast<long long>(heap_meter::live_bytes());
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
      for (const char* c : {"ours_rps", "raw_rps", "ratio"}) {
        auto found = r.counters.find(c);
        if (found != r.counters.end()) interleaved_[c] = found->second;
      }
    }
  }
  void print_ratio() {
    const double ours = rates_["BM_Invoke2/min_time:2.000/real_time"];
    const double raw = rates_["BM_RawCurlMulti/min_time:2.000/real_time"];
    if (ours > 0 && raw > 0) {
      std::cout << "separate runs: requests/s ours " << ours << ", raw " << raw
                << ", ratio ours/raw = " << ours / raw << "\n";
    }
    if (interleaved_.count("ratio") != 0) {
      std::cout << "interleaved: requests/s ours " << interleaved_["ours_rps"] << ", raw "
                << interleaved_["raw_rps"] << ", ratio ours/raw = " << interleaved_["ratio"]
                << "\n";
    }
  }

 private:
  std::map<std::string, double> rates_;
  std::map<std::string, double> interleaved_;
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
