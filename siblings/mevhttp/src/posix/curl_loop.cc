/*
 * Drives libcurl's multi interface from an epoll set, with a table, indexed by descriptor, of what
 * that set holds. Adopted transfers open and close their sockets through on_open and on_close, so
 * the table learns when a descriptor number changes hands. on_socket records what libcurl waits
 * for and calls epoll_ctl only when the set must change; wait_and_act sleeps, then hands ready
 * sockets and due timers to libcurl through act. The callbacks run inside libcurl's calls and
 * change the table without a lock, so they rely on a single driving thread.
 */
#include "curl_loop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace mevhttp::detail {
namespace {

constexpr int kEventsPerWait = 64;

}  // namespace

CurlLoop::CurlLoop()
    : epoll_fd_(epoll_create1(EPOLL_CLOEXEC)),
      wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      multi_(curl_multi_init()) {
  epoll_event wake{};
  wake.events = EPOLLIN;
  wake.data.fd = wake_fd_;
  epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, wake_fd_, &wake);
  curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, &CurlLoop::on_socket);
  curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION, &CurlLoop::on_timer);
  curl_multi_setopt(multi_.get(), CURLMOPT_TIMERDATA, this);
}

CurlLoop::~CurlLoop() {
  // Must come first: closing the remaining connections can call on_close and on_socket, which use
  // the table and the epoll descriptor.
  multi_.reset();
  close(wake_fd_);
  close(epoll_fd_);
}

void CurlLoop::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wake_fd_, &one, sizeof one);
}

// Grows the table with room to spare: descriptor 70 in a table of 64 makes it 134 long. Growing
// moves the entries, so a reference from here must not be used after another call that may grow
// it. `s` must not be negative.
CurlLoop::Watch& CurlLoop::watch(curl_socket_t s) {
  if (static_cast<std::size_t>(s) >= watches_.size()) watches_.resize(s + 64);
  return watches_[s];
}

// Forgets the events along with the membership, so the next on_socket adds the descriptor anew.
// `wanted` and `opened_here` stay as they are.
void CurlLoop::leave_set(curl_socket_t s, Watch& w) {
  if (w.in_set) epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, s, nullptr);
  w.in_set = false;
  w.events = 0;
}

// Has to be called before the transfer opens its connection; a socket opened otherwise is not
// marked opened_here and leaves the set as soon as libcurl stops waiting for it.
void CurlLoop::adopt(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &CurlLoop::on_open);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CurlLoop::on_close);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
}

curl_socket_t CurlLoop::on_open(void* context, curlsocktype /*purpose*/, curl_sockaddr* address) {
  const curl_socket_t s =
      socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  // A failed open returns before the table is touched, as the bad value is no index.
  if (s == CURL_SOCKET_BAD) return s;
  Watch& w = static_cast<CurlLoop*>(context)->watch(s);
  // The system reuses descriptor numbers, so whatever an earlier holder of this number left in the
  // entry is cleared.
  w = Watch{};
  w.opened_here = true;
  return s;
}

int CurlLoop::on_close(void* context, curl_socket_t s) {
  CurlLoop& loop = *static_cast<CurlLoop*>(context);
  Watch& w = loop.watch(s);
  // Done before close: afterwards the number no longer names this socket and may soon name
  // another.
  loop.leave_set(s, w);
  w = Watch{};
  return close(s);
}

int CurlLoop::on_socket(CURL* /*easy*/, curl_socket_t s, int what, void* context,
                        void* /*assigned*/) {
  CurlLoop& loop = *static_cast<CurlLoop*>(context);
  Watch& w = loop.watch(s);
  if (what == CURL_POLL_REMOVE) {
    // A socket opened here stays in the set with its old events; only the wish is withdrawn, and
    // wait_and_act checks it.
    w.wanted = false;
    // A descriptor whose close the loop would not see (a resolver's, say) leaves at once.
    if (!w.opened_here) loop.leave_set(s, w);
    return 0;
  }
  w.wanted = true;
  const std::uint32_t events =
      (what & CURL_POLL_IN ? EPOLLIN : 0u) | (what & CURL_POLL_OUT ? EPOLLOUT : 0u);
  // This is the saving for a kept connection: if it sits in the set with EPOLLIN and the next
  // transfer asks for EPOLLIN again, no system call is made.
  if (w.in_set && w.events == events) return 0;
  epoll_event e{};
  e.events = events;
  e.data.fd = s;
  // If the table and the set disagree, the opposite operation is tried.
  if (epoll_ctl(loop.epoll_fd_, w.in_set ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, s, &e) != 0) {
    if (errno == EEXIST) epoll_ctl(loop.epoll_fd_, EPOLL_CTL_MOD, s, &e);
    if (errno == ENOENT) epoll_ctl(loop.epoll_fd_, EPOLL_CTL_ADD, s, &e);
  }
  w.in_set = true;
  w.events = events;
  return 0;
}

int CurlLoop::on_timer(CURLM* /*multi*/, long timeout_ms, void* context) {
  CurlLoop& loop = *static_cast<CurlLoop*>(context);
  // Negative removes the timer; 0 makes it due at once.
  if (timeout_ms < 0) {
    loop.timer_.reset();
  } else {
    loop.timer_ = Clock::now() + std::chrono::milliseconds(timeout_ms);
  }
  return 0;
}

void CurlLoop::act(curl_socket_t s, int events) {
  // The count is not used; ended transfers are collected through for_each_ended.
  int running = 0;
  curl_multi_socket_action(multi_.get(), s, events, &running);
}

bool CurlLoop::wait_and_act(std::chrono::milliseconds longest) {
  int wait_ms = static_cast<int>(longest.count());
  if (timer_) {
    // Rounding up keeps the loop from waking early and spinning: 0.4 ms left waits 1 ms, while an
    // overdue timer waits 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*timer_ - Clock::now());
    wait_ms = left.count() <= 0 ? 0 : std::min(wait_ms, static_cast<int>(left.count()));
  }
  epoll_event ready[kEventsPerWait];
  // On failure, such as an interrupting signal, n is -1: the loop below is skipped and the timer
  // is still checked.
  const int n = epoll_wait(epoll_fd_, ready, kEventsPerWait, wait_ms);
  bool woken = false;
  for (int i = 0; i < n; ++i) {
    const int fd = ready[i].data.fd;
    if (fd == wake_fd_) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t r = read(wake_fd_, &count, sizeof count);
      woken = true;
      continue;
    }
    Watch& w = watch(fd);
    // Left in the set, such a descriptor would stay ready and make every following wait return at
    // once.
    if (!w.wanted) {
      leave_set(fd, w);  // an idle connection stirs: libcurl finds out when it next looks
      continue;
    }
    const std::uint32_t e = ready[i].events;
    // epoll reports errors and hang-ups without being asked, so they are passed on too. `w` is not
    // used after this call, which may open sockets and grow the table.
    act(fd, (e & EPOLLIN ? CURL_CSELECT_IN : 0) | (e & EPOLLOUT ? CURL_CSELECT_OUT : 0) |
                (e & (EPOLLERR | EPOLLHUP) ? CURL_CSELECT_ERR : 0));
  }
  if (timer_ && *timer_ <= Clock::now()) {
    timer_.reset();  // libcurl sets the next one while it acts
    act(CURL_SOCKET_TIMEOUT, 0);
  }
  return woken;
}

}  // namespace mevhttp::detail
