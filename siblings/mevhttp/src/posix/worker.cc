#include "worker.h"

#include <curl/curl.h>

#include <thread>

namespace mevhttp::detail {
namespace {

// Two workers where there are processors to run them side by side.
int worker_count() { return std::thread::hardware_concurrency() >= 4 ? 2 : 1; }

}  // namespace

Worker::Worker(EventPoint& events) : deliverer_((curl_global_init(CURL_GLOBAL_DEFAULT), events)) {
  const int count = worker_count();
  for (int i = 0; i < count; ++i) {
    workers_.push_back(std::make_unique<CurlWorker>(deliverer_, count));
  }
}

Worker::~Worker() {
  deliverer_.stop();
  workers_.clear();
}

mevHANDLE Worker::start(std::unique_ptr<Request> request) {
  std::size_t least = 0;
  for (std::size_t i = 1; i < workers_.size(); ++i) {
    if (workers_[i]->load() < workers_[least]->load()) least = i;
  }
  const mevHANDLE handle = next_sequence_.fetch_add(1) * workers_.size() + least;
  workers_[least]->start(handle, std::move(request));
  return handle;
}

bool Worker::set_connect_timeout(mevHANDLE handle, std::uint32_t value) {
  return worker_of(handle).set_connect_timeout(handle, value);
}

bool Worker::connect_timeout(mevHANDLE handle, std::uint32_t* value) {
  return worker_of(handle).connect_timeout(handle, value);
}

bool Worker::running(mevHANDLE handle) { return worker_of(handle).running(handle); }

bool Worker::close(mevHANDLE handle) { return worker_of(handle).close(handle); }

}  // namespace mevhttp::detail
