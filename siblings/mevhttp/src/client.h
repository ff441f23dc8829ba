// The client object (mevIHttpClient): one per process, with its workers, its events thread
// and its event point.
//
// Transfers are spread over a few workers, each a thread that drives libcurl, so that the
// sockets' and libcurl's work of many requests in flight runs in parallel; the events thread
// raises every answer, one at a time.
#ifndef MEVHTTP_SRC_CLIENT_H_
#define MEVHTTP_SRC_CLIENT_H_

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "deliverer.h"
#include "event_point.h"
#include "worker.h"

namespace mevhttp::detail {

class Client final : public LastingObject<mevIHttpClient> {
 public:
  // The process's client, made on first use.
  static Client& instance();

  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID& iid, void** out) override;
  mevHRESULT MEVHTTP_CALL SendRequest(const char* url, const char* method, const char* headers,
                                      mevIHttpBody* body, mevHANDLE* handle) override;
  mevHRESULT MEVHTTP_CALL SetOption(mevHANDLE handle, std::uint32_t option,
                                    std::uint32_t value) override;
  mevHRESULT MEVHTTP_CALL GetOption(mevHANDLE handle, std::uint32_t option,
                                    std::uint32_t* value) override;
  mevHRESULT MEVHTTP_CALL IsRunning(mevHANDLE handle, std::uint32_t* running) override;
  mevHRESULT MEVHTTP_CALL CloseRequest(mevHANDLE handle) override;

  std::atomic<long long> timeout_unit_ms{1000};
  std::atomic<std::size_t> body_limit{std::size_t{256} << 20};
  std::atomic<long long> keepalive_idle_s{60};
  std::atomic<long long> keepalive_interval_s{10};

 private:
  Client();
  ~Client() override;

  // The worker of a request: handles are dealt round the workers.
  Worker& worker_of(mevHANDLE handle) { return *workers_[handle % workers_.size()]; }

  EventPoint events_;
  Deliverer deliverer_;  // raises events until it is stopped, before the workers go
  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<mevHANDLE> next_handle_{1};
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_CLIENT_H_
