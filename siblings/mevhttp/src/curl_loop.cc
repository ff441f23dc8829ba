/*
 * Connects libcurl's multi interface to an epoll set. While it acts, libcurl calls on_socket to
 * say which sockets it waits for and on_timer to say when it wants to be called next. wait_and_act
 * sleeps on both and passes what happened back through act, which may run those callbacks again.
 * An eventfd in the same set lets wake() end the sleep.
 */
#include "curl_loop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace mevhttp::detail {
namespace {

// If more descriptors are ready than fit, the rest stay ready and come with a later wait.
constexpr int kEventsPerWait = 64;

}  // namespace

CurlLoop::CurlLoop()
    : epoll_fd_(epoll_create1(EPOLL_CLOEXEC)),
      wake_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      multi_(curl_multi_init()) {
  epoll_event wake{};
  wake.events = EPOLLIN;
  // wait_and_act knows the wake descriptor by this value.
  wake.data.fd = wake_fd_;
  epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, wake_fd_, &wake);
  curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, &CurlLoop::on_socket);
  curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION, &CurlLoop::on_timer);
  curl_multi_setopt(multi_.get(), CURLMOPT_TIMERDATA, this);
}

CurlLoop::~CurlLoop() {
  // Closed by hand before the descriptors: libcurl may still call on_socket while it cleans up,
  // and that needs epoll_fd_ open.
  multi_.reset();
  close(wake_fd_);
  close(epoll_fd_);
}

void CurlLoop::wake() {
  const std::uint64_t one = 1;
  // Wakes add up in the eventfd's counter, so many calls before one wait cost a single read.
  [[maybe_unused]] const ssize_t n = write(wake_fd_, &one, sizeof one);
}

int CurlLoop::on_socket(CURL*, curl_socket_t s, int what, void* context, void* assigned) {
  CurlLoop& loop = *static_cast<CurlLoop*>(context);
  if (what == CURL_POLL_REMOVE) {
    epoll_ctl(loop.epoll_fd_, EPOLL_CTL_DEL, s, nullptr);
    // Clearing the mark makes a later socket with the same number start with an ADD again.
    curl_multi_assign(loop.multi_.get(), s, nullptr);
    return 0;
  }
  epoll_event e{};
  e.events = (what & CURL_POLL_IN ? EPOLLIN : 0u) | (what & CURL_POLL_OUT ? EPOLLOUT : 0u);
  e.data.fd = s;
  // `assigned` marks a socket that is in the epoll set already.
  const int op = assigned != nullptr ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
  if (epoll_ctl(loop.epoll_fd_, op, s, &e) != 0) {
    // The mark and the epoll set can disagree, as a closed descriptor leaves the set by itself and
    // its number may be used again. The opposite operation then puts it right.
    if (errno == EEXIST) epoll_ctl(loop.epoll_fd_, EPOLL_CTL_MOD, s, &e);
    if (errno == ENOENT) epoll_ctl(loop.epoll_fd_, EPOLL_CTL_ADD, s, &e);
  }
  // Only being non-null matters; the loop's address serves as the mark.
  if (assigned == nullptr) curl_multi_assign(loop.multi_.get(), s, &loop);
  return 0;
}

int CurlLoop::on_timer(CURLM*, long timeout_ms, void* context) {
  CurlLoop& loop = *static_cast<CurlLoop*>(context);
  // A negative timeout means that libcurl wants no timer; 0 makes it due at once.
  if (timeout_ms < 0) {
    loop.timer_.reset();
  } else {
    loop.timer_ = Clock::now() + std::chrono::milliseconds(timeout_ms);
  }
  return 0;
}

void CurlLoop::act(curl_socket_t s, int events) {
  int running = 0;
  curl_multi_socket_action(multi_.get(), s, events, &running);
}

bool CurlLoop::wait_and_act(std::chrono::milliseconds longest) {
  int wait_ms = static_cast<int>(longest.count());
  if (timer_) {
    // Rounded up so that the wait does not end just before the timer is due: 2.3 ms left waits 3
    // ms, or less if `longest` is shorter.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*timer_ - Clock::now());
    wait_ms = left.count() <= 0 ? 0 : std::min(wait_ms, static_cast<int>(left.count()));
  }
  epoll_event ready[kEventsPerWait];
  const int n = epoll_wait(epoll_fd_, ready, kEventsPerWait, wait_ms);
  bool woken = false;
  for (int i = 0; i < n; ++i) {
    const int fd = ready[i].data.fd;
    if (fd == wake_fd_) {
      std::uint64_t count = 0;
      // Reading sets the counter back to 0; otherwise the descriptor would stay ready and every
      // wait would return at once.
      [[maybe_unused]] const ssize_t r = read(wake_fd_, &count, sizeof count);
      woken = true;
      continue;
    }
    const std::uint32_t e = ready[i].events;
    act(fd, (e & EPOLLIN ? CURL_CSELECT_IN : 0) | (e & EPOLLOUT ? CURL_CSELECT_OUT : 0) |
                (e & (EPOLLERR | EPOLLHUP) ? CURL_CSELECT_ERR : 0));
  }
  // Looked at after the sockets, since acting on them may have moved or removed the timer.
  if (timer_ && *timer_ <= Clock::now()) {
    timer_.reset();  // libcurl sets the next one while it acts
    act(CURL_SOCKET_TIMEOUT, 0);
  }
  return woken;
}

}  // namespace mevhttp::detail
