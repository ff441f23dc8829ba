// What a request was started with: the caller's inputs, copied, and the host-side settings in
// force at that moment. Each back end's Request extends it with its own transfer state.
#ifndef MEVHTTP_SRC_REQUEST_INPUTS_H_
#define MEVHTTP_SRC_REQUEST_INPUTS_H_

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "body.h"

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

struct RequestInputs {
  ~RequestInputs() { wipe(body); }

  // Set by the starting thread, read by the back end.
  mevHANDLE handle = 0;
  std::string url;
  std::string method;
  std::vector<std::string> header_lines;
  std::string body;
  std::string ca_file;  // SSL_CERT_FILE when set: the CA certificates to trust instead
  std::string ca_dir;   // SSL_CERT_DIR likewise
  std::chrono::milliseconds timeout_unit{1000};
  std::size_t body_limit = 0;
  KeepAlive keepalive;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_REQUEST_INPUTS_H_
