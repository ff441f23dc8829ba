// One request, from SendRequest to its OnReceive, with its WinHTTP transfer.
#ifndef MEVHTTP_SRC_WIN_REQUEST_H_
#define MEVHTTP_SRC_WIN_REQUEST_H_

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "request_inputs.h"
#include "target.h"
#include "trusted_cas.h"

namespace mevhttp::detail {

class Worker;

// The WinHTTP handles of one transfer; closed together.
struct TransferHandles {
  HINTERNET request = nullptr;
  HINTERNET connection = nullptr;
  void close();
};

struct Request : RequestInputs {
  ~Request() { wipe(received); }

  Worker* worker = nullptr;

  // References: one for the answer (given back once its OnReceive was raised), one for the
  // starting thread while SendRequest runs, one for WinHTTP from the opening of each request
  // handle (a request sent once more has two) to its HANDLE_CLOSING (WinHTTP may still write
  // into `received` until then), and one for each thread that works on the request outside
  // the worker's lock.
  std::atomic<int> refs{2};
  void add_ref() { refs.fetch_add(1, std::memory_order_relaxed); }
  void release() {
    if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  // Guarded by `lock`, which a status callback holds from its start to its end, so that one
  // request's callbacks never overlap. Recursive: WinHTTP may complete a call at once and
  // raise its callback on the calling thread, inside the callback that made the call.
  std::recursive_mutex lock;
  int depth = 0;                   // callbacks under way on the thread that holds `lock`
  bool finishing = false;          // its answer is decided; no further WinHTTP call is made
  TransferHandles open;            // while the transfer runs
  TransferHandles to_close;        // closed once `lock` is let go (never inside WinHTTP's call)
  HINTERNET retired = nullptr;     // a failed try's request handle, closed the same way
  HINTERNET connection = nullptr;  // the connection handle the request is opened on
  bool fresh_connection = false;   // WinHTTP began a new connection for the try under way
  bool resent = false;             // the request went out once more already
  Target target;
  std::shared_ptr<const TrustedCas> trusted;  // when SSL_CERT_FILE names the CAs (https only)
  bool has_length = false;
  std::uint64_t content_length = 0;
  std::string received;
  std::size_t read_at = 0;      // where the read under way writes into `received`
  bool body_held = false;       // the body waits until the server's certificate was checked
  bool server_checked = false;  // the certificate passed that check
  std::size_t body_sent = 0;

  // Read without `lock`.
  std::atomic<bool> finished{false};  // mirrors `finishing`
  std::atomic<std::uint32_t> status{0};
  std::atomic<std::uint64_t> last_activity_ms{0};

  // Guarded by the worker's mutex.
  std::uint32_t connect_timeout = 0;  // in timeout units; 0: none
  bool answered = false;              // its OnReceive was raised
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_WIN_REQUEST_H_
