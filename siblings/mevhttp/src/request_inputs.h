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
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_REQUEST_INPUTS_H_
