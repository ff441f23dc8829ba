// One request, from SendRequest to its OnReceive.
#ifndef MEVHTTP_SRC_REQUEST_H_
#define MEVHTTP_SRC_REQUEST_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "body.h"
#include "curl_handles.h"

namespace mevhttp::detail {

// TCP keep-alive of a connection: probes after `idle` without traffic, then every `interval`;
// a peer that answers none of kKeepAliveProbes probes, or leaves sent data unacknowledged for
// as long, is taken for gone.
struct KeepAlive {
  static constexpr int kKeepAliveProbes = 3;
  std::chrono::seconds idle{60};
  std::chrono::seconds interval{10};
  std::chrono::milliseconds dead_after() const { return idle + kKeepAliveProbes * interval; }
};

struct Request {
  ~Request() { wipe(body); }

  // Set by the starting thread, read by the worker.
  mevHANDLE handle = 0;
  std::string url;
  std::string method;
  std::string headers_text;  // lines separated by CR LF or LF
  std::string body;
  std::string ca_file;  // SSL_CERT_FILE when set: the CA certificates to trust instead
  std::string ca_dir;   // SSL_CERT_DIR likewise
  std::chrono::milliseconds timeout_unit{1000};
  std::size_t body_limit = 0;
  KeepAlive keepalive;

  // Guarded by the worker's mutex.
  std::uint32_t connect_timeout = 0;  // in timeout units; 0: not set
  bool timeout_changed = false;
  bool taken = false;      // the worker thread has it
  bool finishing = false;  // its OnReceive is being raised

  // The worker's alone. While `easy` is in the worker's multi handle the request must not be
  // destroyed; `headers` is declared first so that it outlives the transfer that reads it.
  HeaderList headers;
  EasyHandle easy;
  std::uint32_t pending_timeout = 0;  // the time-out to apply as the transfer begins
  std::string received;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_REQUEST_H_
