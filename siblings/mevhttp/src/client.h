// The client object (mevIHttpClient): one per process, with its worker and event point.
#ifndef MEVHTTP_SRC_CLIENT_H_
#define MEVHTTP_SRC_CLIENT_H_

#include <atomic>
#include <chrono>
#include <cstddef>

#include "event_point.h"
#include "worker.h"

namespace mevhelp::common {
template <class T>
class NoDestructor;
}

namespace mevhttp::detail {

class Client final : public LastingObject<mevIHttpClient> {
 public:
  // The process's client, made on first use. How long it lives is the back end's choice.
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

 private:
  friend class mevhelp::common::NoDestructor<Client>;
  Client();
  ~Client() override;

  EventPoint events_;
  Worker worker_;  // after events_: it raises events until it is joined
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_CLIENT_H_
