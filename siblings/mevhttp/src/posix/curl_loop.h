// CurlLoop: libcurl's multi interface driven by socket events (epoll) rather than by polling
// every transfer, plus a descriptor through which other threads wake the loop.
//
// One thread drives the loop: it adds and removes transfers and calls wait_and_act, which
// sleeps until a socket is ready, a timer of libcurl is due or wake() was called, and lets
// libcurl act on exactly the sockets that are ready.
//
// The loop opens and closes the connections' sockets itself (for the transfers it adopted),
// so it knows when a descriptor is gone. That lets an idle connection stay in the epoll set
// between two transfers instead of leaving and joining it again for each: it leaves only when
// it stirs (the server closed it) while no transfer wants it.
#ifndef MEVHTTP_SRC_POSIX_CURL_LOOP_H_
#define MEVHTTP_SRC_POSIX_CURL_LOOP_H_

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "curl_handles.h"

namespace mevhttp::detail {

class CurlLoop {
 public:
  CurlLoop();
  ~CurlLoop();
  CurlLoop(const CurlLoop&) = delete;
  CurlLoop& operator=(const CurlLoop&) = delete;

  CURLM* multi() { return multi_.get(); }

  // Any thread: makes the loop's next (or current) wait return.
  void wake();

  // The driving thread only. Waits at most `longest` for work and lets libcurl do it; true
  // when wake() was called since the last call that returned true.
  bool wait_and_act(std::chrono::milliseconds longest);

  // The driving thread only: `easy` opens and closes its connections through the loop.
  void adopt(CURL* easy);

  // The driving thread only: every transfer that has ended, with libcurl's result.
  template <class Done>
  void for_each_ended(Done&& done) {
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_.get(), &left)) {
      if (m->msg == CURLMSG_DONE) done(m->easy_handle, m->data.result);
    }
  }

 private:
  // What the epoll set holds of one descriptor.
  struct Watch {
    bool opened_here = false;  // a connection of ours: its close is seen
    bool in_set = false;
    bool wanted = false;  // libcurl waits for it now
    std::uint32_t events = 0;
  };

  // libcurl's callbacks; `context` is the loop.
  static int on_socket(CURL* easy, curl_socket_t s, int what, void* context, void* assigned);
  static int on_timer(CURLM* multi, long timeout_ms, void* context);
  static curl_socket_t on_open(void* context, curlsocktype purpose, curl_sockaddr* address);
  static int on_close(void* context, curl_socket_t s);
  Watch& watch(curl_socket_t s);
  void leave_set(curl_socket_t s, Watch& w);
  void act(curl_socket_t s, int events);

  using Clock = std::chrono::steady_clock;

  int epoll_fd_;
  int wake_fd_;
  MultiHandle multi_;  // after both descriptors: its sockets leave the epoll set as it closes
  std::optional<Clock::time_point> timer_;  // when libcurl wants CURL_SOCKET_TIMEOUT
  std::vector<Watch> watches_;              // by descriptor
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_POSIX_CURL_LOOP_H_
