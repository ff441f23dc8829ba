// invoke2 with 64 requests in flight over keep-alive connections, against libcurl's multi
// interface alone driving the same local server, side by side in one run (bench/compare);
// and, first, the heap memory that one live session holds.
//
// Ours starts the next request from each callback through the main loop, as a host does;
// raw keeps 64 easy handles busy from one thread.
#include <curl/curl.h>
#include <malloc.h>
#include <pthread.h>
#include <tidepump/tidepump.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "compare/compare.h"
#include "mevhelp/httputilx.h"
#include "support/test_servers.h"
#include "support/thread_times.h"

namespace {

constexpr int kInFlight = 64;
constexpr int kBatch = 2000;  // requests per call of either side
constexpr const char kHeaders[] = "Content-Type: application/x-www-form-urlencoded;charset:utf-8";

testing_http::TestServer& server() {
  // Connections are served one thread each, and both clients keep 64 of them open.
  static testing_http::TestServer* s = new testing_http::TestServer(2 * kInFlight + 8);
  return *s;
}

class OursRunner {
 public:
  OursRunner() : url_(server().url("/echo")), main_(tidepump::hook_message_loop({})) {
    on_done_ = [this](long, session_context* s) {
      bench::keep(get_response_body(s).size());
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

// Heap held per live session: sessions kept after their answer (set_auto_delete false),
// counted by the C library's allocator, the answer's chunk included. A first round of as many
// sessions opens the connections and fills the component's spares, so that only the
// sessions are counted.
void report_session_memory() {
  const std::string url = server().url("/echo");
  constexpr int kSessions = 256;
  std::atomic<int> answered{0};
  std::vector<session_context*> kept;
  kept.reserve(kSessions);
  http_complete_proc_t keep = [&](long, session_context* s) {
    set_auto_delete(s, false);
    answered.fetch_add(1);
  };
  auto round = [&] {
    answered = 0;
    for (int i = 0; i < kSessions; ++i) {
      kept.push_back(invoke2(url.c_str(), "", "", 0, 0, keep, 0, HTTP_METHOD_GET, 0, true));
    }
    tidepump::run_until([&] { return answered.load() == kSessions; }, std::chrono::seconds(30));
    tidepump::run_until([] { return false; }, std::chrono::milliseconds(50));  // requests freed
  };
  round();
  for (session_context* s : kept) cancel_http_request(s);
  kept.clear();
  const long long before = static_cast<long long>(mallinfo2().uordblks);
  round();
  const long long after = static_cast<long long>(mallinfo2().uordblks);
  const std::size_t body = get_response_body(kept.front()).size();
  for (session_context* s : kept) cancel_http_request(s);
  std::printf(
      "live session: %lld bytes of heap (answered, kept), its answer's chunk of "
      "%zu + 56 bytes included\n",
      (after - before) / kSessions, body);
}

// With BENCH_HTTP_THREADS set: the processor time per request of each kind of thread, for
// each side alone ("bench-main" runs the loops, "bench_http" are the test server's threads).
void report_threads(OursRunner& ours, RawRunner& raw) {
  if (std::getenv("BENCH_HTTP_THREADS") == nullptr) return;
  for (auto [side, run] :
       {std::pair<const char*, std::function<void()>>{"ours", [&] { ours.batch(); }},
        {"raw", [&] { raw.batch(); }}}) {
    constexpr int kBatches = 10;
    const auto before = testing_support::thread_times();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatches; ++i) run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double requests = double{kBatches} * kBatch;
    std::printf("%s: %.0f requests/s;", side, requests / seconds);
    for (const auto& [name, time] : testing_support::thread_times()) {
      const auto it = before.find(name);
      const auto used = time - (it != before.end() ? it->second : std::chrono::nanoseconds(0));
      if (used.count() > 0) {
        std::printf(" %s %.2f us", name.c_str(),
                    static_cast<double>(used.count()) / requests / 1000.0);
      }
    }
    std::printf(" per request\n");
  }
}

}  // namespace

int main() {
  server();  // its threads keep this thread's name; this one is then named apart
  pthread_setname_np(pthread_self(), "bench-main");
  report_session_memory();
  OursRunner ours;
  RawRunner raw;
  report_threads(ours, raw);
  bench::Comparison c;
  c.work = "invoke2, 64 in flight, keep-alive, vs raw curl multi";
  c.unit = "requests";
  c.amount = kBatch;
  c.goal = 1.0;
  c.ours = [&] { ours.batch(); };
  c.raw = [&] { raw.batch(); };
  // A pipeline of four threads and a server of many is noisier than one loop: more rounds,
  // unless BENCH_ROUNDS says otherwise.
  bench::Schedule schedule = bench::Schedule::from_environment();
  if (std::getenv("BENCH_ROUNDS") == nullptr) schedule.rounds = 21;
  bench::report(bench::compare(c, schedule));
  return 0;
}
