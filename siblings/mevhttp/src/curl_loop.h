// CurlLoop: libcurl's multi interface driven by socket events (epoll) rather than by polling
// every transfer, plus a descriptor through which other threads wake the loop.
//
// One thread drives the loop: it adds and removes transfers and calls wait_and_act, which
// sleeps until a socket is ready, a timer of libcurl is due or wake() was called, and lets
// libcurl act on exactly the sockets that are ready.
#ifndef MEVHTTP_SRC_CURL_LOOP_H_
#define MEVHTTP_SRC_CURL_LOOP_H_

#include <curl/curl.h>

#include <chrono>
#include <optional>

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

  // The driving thread only: every transfer that has ended, with libcurl's result.
  template <class Done>
  void for_each_ended(Done&& done) {
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_.get(), &left)) {
      if (m->msg == CURLMSG_DONE) done(m->easy_handle, m->data.result);
    }
  }

 private:
  static int on_socket(CURL* easy, curl_socket_t s, int what, void* loop, void* assigned);
  static int on_timer(CURLM* multi, long timeout_ms, void* loop);
  void act(curl_socket_t s, int events);

  using Clock = std::chrono::steady_clock;

  int epoll_fd_;
  int wake_fd_;
  MultiHandle multi_;  // after both descriptors: its sockets leave the epoll set as it closes
  std::optional<Clock::time_point> timer_;  // when libcurl wants CURL_SOCKET_TIMEOUT
};

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_CURL_LOOP_H_
