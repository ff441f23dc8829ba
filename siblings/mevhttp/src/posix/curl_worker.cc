#include "curl_worker.h"

#include <algorithm>

#include "thread_name.h"
#include "transfer.h"

namespace mevhttp::detail {
namespace {

// The longest the worker sleeps without a reason to wake.
constexpr std::chrono::milliseconds kLongestWait{1000};
// The component's connection limits, shared among its workers.
constexpr long kHostConnections = 64;
constexpr long kTotalConnections = 256;

}  // namespace

CurlWorker::CurlWorker(Deliverer& deliverer, int share) : deliverer_(deliverer) {
  // Many requests at once share a bounded set of connections instead of opening one each;
  // the rest wait inside libcurl for a free connection.
  curl_multi_setopt(loop_.multi(), CURLMOPT_MAX_HOST_CONNECTIONS, kHostConnections / share);
  curl_multi_setopt(loop_.multi(), CURLMOPT_MAX_TOTAL_CONNECTIONS, kTotalConnections / share);
  // Idle connections are kept up to the same bound; by default libcurl keeps four per
  // transfer under way and closes the rest whenever few are under way.
  curl_multi_setopt(loop_.multi(), CURLMOPT_MAXCONNECTS, kTotalConnections / share);
  thread_ = std::thread(&CurlWorker::run, this);
}

CurlWorker::~CurlWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  loop_.wake();
  thread_.join();
  // The transfers still under way leave the multi handle; the members' owners then give back
  // every handle, the multi handle last.
  for (auto& [handle, r] : requests_) {
    if (r->easy) curl_multi_remove_handle(loop_.multi(), r->easy.get());
  }
}

void CurlWorker::start(mevHANDLE handle, std::unique_ptr<Request> request) {
  load_.fetch_add(1, std::memory_order_relaxed);
  bool wake;
  {
    std::lock_guard lock(mutex_);
    request->handle = handle;
    incoming_.push_back(request.get());
    requests_.emplace(handle, std::move(request));
    wake = !wake_pending_;
    wake_pending_ = true;
  }
  if (wake) loop_.wake();
}

bool CurlWorker::set_connect_timeout(mevHANDLE handle, std::uint32_t value) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(handle);
    if (it == requests_.end() || it->second->finishing) return false;
    Request& r = *it->second;
    r.connect_timeout = value;
    // A request the worker has not taken yet gets its time-out as it is taken.
    if (r.taken && !r.timeout_changed) {
      r.timeout_changed = true;
      changed_.push_back(&r);
      wake = !wake_pending_;
      wake_pending_ = true;
    }
  }
  if (wake) loop_.wake();
  return true;
}

bool CurlWorker::connect_timeout(mevHANDLE handle, std::uint32_t* value) {
  std::lock_guard lock(mutex_);
  auto it = requests_.find(handle);
  if (it == requests_.end()) return false;
  *value = it->second->connect_timeout;
  return true;
}

bool CurlWorker::running(mevHANDLE handle) {
  std::lock_guard lock(mutex_);
  return requests_.contains(handle);
}

bool CurlWorker::close(mevHANDLE handle) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(handle);
    if (it == requests_.end() || it->second->finishing || it->second->closed) return false;
    it->second->closed = true;
    closing_.push_back(handle);
    wake = !wake_pending_;
    wake_pending_ = true;
  }
  if (wake) loop_.wake();
  return true;
}

void CurlWorker::run() {
  name_this_thread("mevhttp-curl");
  std::vector<Request*> incoming, closing;
  for (;;) {
    if (loop_.wait_and_act(kLongestWait)) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        take_work(incoming, closing);
      }
      for (Request* r : incoming) begin(*r);
      incoming.clear();
      for (Request* r : closing) {
        if (r->easy) finish(*r, CURLE_ABORTED_BY_CALLBACK);
      }
      closing.clear();
    }
    loop_.for_each_ended([this](CURL* easy, CURLcode result) {
      void* context = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &context);
      finish(*static_cast<Request*>(context), result);
    });
    hand_over_finished();
  }
}

// Under the mutex. Time-outs are applied while the lock keeps their values steady; the easy
// handles of taken requests are touched by this thread alone.
void CurlWorker::take_work(std::vector<Request*>& incoming, std::vector<Request*>& closing) {
  wake_pending_ = false;
  incoming.swap(incoming_);
  for (Request* r : incoming) {
    r->taken = true;
    r->pending_timeout = r->connect_timeout;
  }
  for (Request* r : changed_) {
    r->timeout_changed = false;
    if (r->easy) apply_connect_timeout(*r, r->connect_timeout);
  }
  changed_.clear();
  for (mevHANDLE h : closing_) {
    auto it = requests_.find(h);
    if (it != requests_.end() && !it->second->finishing) closing.push_back(it->second.get());
  }
  closing_.clear();
}

void CurlWorker::begin(Request& r) {
  if (!spare_easy_.empty()) {
    r.easy = std::move(spare_easy_.back());
    spare_easy_.pop_back();
    curl_easy_reset(r.easy.get());
  } else {
    r.easy.reset(curl_easy_init());
  }
  if (!r.easy) {
    finish(r, CURLE_OUT_OF_MEMORY);
    return;
  }
  configure_transfer(r);
  loop_.adopt(r.easy.get());
  if (r.pending_timeout != 0) apply_connect_timeout(r, r.pending_timeout);
  if (curl_multi_add_handle(loop_.multi(), r.easy.get()) != CURLM_OK) finish(r, CURLE_FAILED_INIT);
}

void CurlWorker::finish(Request& r, unsigned error) {
  long status = 0;
  if (r.easy) {
    curl_easy_getinfo(r.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(loop_.multi(), r.easy.get());
    spare_easy_.push_back(std::move(r.easy));
  }
  r.headers.reset();
  finished_.push_back({this, &r, error, static_cast<std::uint32_t>(status)});
}

void CurlWorker::hand_over_finished() {
  if (finished_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    for (Deliverer::Finished& f : finished_) {
      f.request->finishing = true;
      // Ended by the caller, though the transfer may have finished meanwhile: no body.
      if (f.request->closed) f.error = CURLE_ABORTED_BY_CALLBACK;
      if (f.request->timeout_changed) std::erase(changed_, f.request);
    }
  }
  deliverer_.hand_over(finished_);
}

void CurlWorker::forget(const std::vector<Request*>& requests) {
  std::vector<std::unique_ptr<Request>> done;  // their body copies are wiped outside the lock
  done.reserve(requests.size());
  std::lock_guard lock(mutex_);
  for (Request* r : requests) {
    auto it = requests_.find(r->handle);
    done.push_back(std::move(it->second));
    requests_.erase(it);
  }
  load_.fetch_sub(static_cast<int>(requests.size()), std::memory_order_relaxed);
}

}  // namespace mevhttp::detail
