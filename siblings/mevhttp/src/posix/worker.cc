#include "worker.h"

#include <curl/curl.h>

#include <algorithm>

namespace mevhttp::detail {
namespace {

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* context) {
  Request& r = *static_cast<Request*>(context);
  const std::size_t bytes = size * count;
  if (bytes > r.body_limit - std::min(r.body_limit, r.received.size())) {
    r.over_limit = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  r.received.append(data, bytes);
  return bytes;
}

// Appends a line to the list; the list stays as it was when memory is short.
void append_header(HeaderList& list, const char* line) {
  // libcurl gives back the list's own head, or a new list when there was none.
  curl_slist* head = curl_slist_append(list.get(), line);
  if (head != nullptr && !list) list.reset(head);
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

Worker::Worker(EventPoint& events)
    : events_(events), multi_((curl_global_init(CURL_GLOBAL_DEFAULT), curl_multi_init())) {
  // Many requests at once share a bounded set of connections instead of opening one each;
  // the rest wait inside libcurl for a free connection.
  curl_multi_setopt(multi_.get(), CURLMOPT_MAX_HOST_CONNECTIONS, 64L);
  curl_multi_setopt(multi_.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, 256L);
  // Idle connections stay for the next burst: by default libcurl keeps only four per transfer
  // still under way, and closes the rest as a burst ends.
  curl_multi_setopt(multi_.get(), CURLMOPT_MAXCONNECTS, 256L);
  thread_ = std::thread(&Worker::run, this);
  events_thread_ = std::thread(&Worker::deliver_events, this);
}

Worker::~Worker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  curl_multi_wakeup(multi_.get());
  delivery_ready_.notify_all();
  thread_.join();
  events_thread_.join();
  // The transfers still under way leave the multi handle; the members' owners then give back
  // every handle, the multi handle last.
  for (auto& [handle, r] : requests_) {
    if (r->easy) curl_multi_remove_handle(multi_.get(), r->easy.get());
  }
}

mevHANDLE Worker::start(std::unique_ptr<Request> request) {
  mevHANDLE handle;
  bool wake;
  {
    std::lock_guard lock(mutex_);
    handle = next_handle_++;
    request->handle = handle;
    incoming_.push_back(request.get());
    requests_.emplace(handle, std::move(request));
    wake = !wake_pending_;
    wake_pending_ = true;
  }
  if (wake) curl_multi_wakeup(multi_.get());
  return handle;
}

bool Worker::set_connect_timeout(mevHANDLE handle, std::uint32_t value) {
  {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(handle);
    if (it == requests_.end() || it->second->finishing) return false;
    it->second->connect_timeout = value;
    if (!it->second->timeout_changed) {
      it->second->timeout_changed = true;
      changed_.push_back(it->second.get());
    }
  }
  curl_multi_wakeup(multi_.get());
  return true;
}

bool Worker::connect_timeout(mevHANDLE handle, std::uint32_t* value) {
  std::lock_guard lock(mutex_);
  auto it = requests_.find(handle);
  if (it == requests_.end()) return false;
  *value = it->second->connect_timeout;
  return true;
}

bool Worker::running(mevHANDLE handle) {
  std::lock_guard lock(mutex_);
  return requests_.contains(handle);
}

bool Worker::close(mevHANDLE handle) {
  {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(handle);
    if (it == requests_.end() || it->second->finishing || it->second->closed) return false;
    it->second->closed = true;
    closing_.push_back(handle);
  }
  curl_multi_wakeup(multi_.get());
  return true;
}

void Worker::run() {
  std::vector<Request*> incoming, changed, closing;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      wake_pending_ = false;
      incoming.swap(incoming_);
      // A changed time-out is applied while the lock keeps the value steady; the easy
      // handles are touched by this thread alone.
      for (Request* r : changed_) {
        r->timeout_changed = false;
        if (r->easy) apply_timeout(*r, r->connect_timeout);
      }
      changed_.clear();
      for (mevHANDLE h : closing_) {
        auto it = requests_.find(h);
        if (it != requests_.end() && !it->second->finishing) closing.push_back(it->second.get());
      }
      closing_.clear();
    }
    for (Request* r : incoming) begin(*r);
    incoming.clear();
    for (Request* r : closing) {
      if (r->easy) finish(*r, CURLE_ABORTED_BY_CALLBACK);
    }
    closing.clear();

    int active = 0;
    curl_multi_perform(multi_.get(), &active);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      void* context = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &context);
      const unsigned error = msg->data.result;
      finish(*static_cast<Request*>(context), error);
    }
    curl_multi_poll(multi_.get(), nullptr, 0, active > 0 ? 100 : 1000, nullptr);
  }
}

void Worker::begin(Request& r) {
  if (!spare_easy_.empty()) {
    r.easy = std::move(spare_easy_.back());
    spare_easy_.pop_back();
  } else {
    r.easy.reset(curl_easy_init());
  }
  if (!r.easy) {
    finish(r, CURLE_OUT_OF_MEMORY);
    return;
  }
  CURL* e = r.easy.get();
  curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
  if (!r.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.ca_file.c_str());
  if (!r.ca_dir.empty()) curl_easy_setopt(e, CURLOPT_CAPATH, r.ca_dir.c_str());

  bool has_expect = false;
  for (const std::string& line : r.header_lines) {
    append_header(r.headers, line.c_str());
    if (line.size() >= 7 && equals_ignoring_case(std::string_view(line).substr(0, 7), "expect:")) {
      has_expect = true;
    }
  }
  // No "100 Continue" round trip before a body: the servers answer at once.
  if (!has_expect) append_header(r.headers, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headers.get());

  if (r.method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (r.method == "GET" && r.body.empty()) {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    if (r.method == "POST" || !r.body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    }
    if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
  }
  {
    std::lock_guard lock(mutex_);
    if (r.connect_timeout != 0) apply_timeout(r, r.connect_timeout);
  }
  if (curl_multi_add_handle(multi_.get(), e) != CURLM_OK) {
    curl_easy_reset(e);  // not added: back to the spares as it is
    spare_easy_.push_back(std::move(r.easy));
    finish(r, CURLE_FAILED_INIT);
  }
}

void Worker::apply_timeout(Request& r, std::uint32_t value) {
  const long long ms = static_cast<long long>(value) * r.timeout_unit.count();
  curl_easy_setopt(r.easy.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ms));
  // A connection that then brings nothing for as long counts as stalled.
  curl_easy_setopt(r.easy.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(r.easy.get(), CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>(std::max(1LL, (ms + 999) / 1000)));
}

void Worker::release_easy(Request& r) {
  if (r.easy) {
    curl_multi_remove_handle(multi_.get(), r.easy.get());
    curl_easy_reset(r.easy.get());
    spare_easy_.push_back(std::move(r.easy));
  }
  r.headers.reset();
}

void Worker::finish(Request& r, unsigned error) {
  long status = 0;
  if (r.easy) curl_easy_getinfo(r.easy.get(), CURLINFO_RESPONSE_CODE, &status);
  release_easy(r);
  Ref<Body> body;
  if (error == CURLE_OK && !r.received.empty()) body.reset(new Body(std::move(r.received)));
  bool wake;
  {
    std::lock_guard lock(mutex_);
    r.finishing = true;
    if (r.closed) {  // ended by the caller, though the transfer may have finished meanwhile
      error = CURLE_ABORTED_BY_CALLBACK;
      body.reset();
    }
    std::erase(changed_, &r);
    wake = deliveries_.empty();  // else the event thread is awake or about to look
    deliveries_.push_back({&r, error, std::move(body), static_cast<std::uint32_t>(status)});
  }
  if (wake) delivery_ready_.notify_one();
}

void Worker::deliver_events() {
  std::deque<Delivery> now;
  std::vector<std::unique_ptr<Request>> done;
  std::unique_lock lock(mutex_);
  for (;;) {
    delivery_ready_.wait(lock, [this] { return stop_ || !deliveries_.empty(); });
    if (stop_) return;
    now.swap(deliveries_);
    lock.unlock();
    for (Delivery& d : now) {
      events_.deliver(d.request->handle, d.error, d.body.get(), d.status);
      d.body.reset();
    }
    lock.lock();
    for (const Delivery& d : now) {
      auto it = requests_.find(d.request->handle);
      done.push_back(std::move(it->second));
      requests_.erase(it);
    }
    now.clear();
    lock.unlock();
    done.clear();  // their body copies are wiped outside the lock
    lock.lock();
  }
}

}  // namespace mevhttp::detail
