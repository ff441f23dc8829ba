// One request, from SendRequest to its OnReceive.
#ifndef MEVHTTP_SRC_REQUEST_H_
#define MEVHTTP_SRC_REQUEST_H_

#include <cstdint>
#include <string>

#include "curl_handles.h"
#include "request_inputs.h"

namespace mevhttp::detail {

struct Request : RequestInputs {
  // Guarded by the worker's mutex.
  std::uint32_t connect_timeout = 0;  // in timeout units; 0: not set
  bool timeout_changed = false;
  bool finishing = false;  // its OnReceive is being raised
  bool closed = false;     // CloseRequest ended it: its answer is error 42

  // The worker's alone. While `easy` is in the worker's multi handle the request must not be
  // destroyed; `headers` is declared first so that it outlives the transfer that reads it.
  HeaderList headers;
  EasyHandle easy;
  std::string received;
  bool over_limit = false;
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_REQUEST_H_
