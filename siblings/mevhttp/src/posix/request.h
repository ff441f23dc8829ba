// One request, from SendRequest to its OnReceive.
#ifndef MEVHTTP_SRC_REQUEST_H_
#define MEVHTTP_SRC_REQUEST_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "body.h"
#include "curl_handles.h"

namespace mevhttp::detail {

struct Request {
  ~Request() { wipe(body); }

  // Set by the starting thread, read by the worker.
  mevHANDLE handle = 0;
  std::string url;
  std::string method;
  std::vector<std::string> header_lines;
  std::string body;
  std::string ca_file;  // SSL_CERT_FILE when set: the CA certificates to trust instead
  std::string ca_dir;   // SSL_CERT_DIR likewise
  std::chrono::milliseconds timeout_unit{1000};
  std::size_t body_limit = 0;

  // Guarded by the worker's mutex.
  std::uint32_t connect_timeout = 0;  // in timeout units; 0: not set
  bool timeout_changed = false;
  bool finishing = false;  // its OnReceive is being raised

  // The worker's alone. While `easy` is in the worker's multi handle the request must not be
  // destroyed; `headers` is declared first so that it outlives the transfer that reads it.
  HeaderList headers;
  EasyHandle easy;
  std::string received;
  bool over_limit = false;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_REQUEST_H_
