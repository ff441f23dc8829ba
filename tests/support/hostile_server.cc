/*
 * Plays a badly behaved HTTP peer on a loopback port, with one io_context thread doing the socket
 * work. A connection is accepted, kept in a list and, except in kStopReading, read once; the mode
 * then decides what is written. The list and the stopping flag are used by handlers on that one
 * thread and so need no lock, while the counters are atomic because the test's thread reads them.
 * Teardown is posted to the same thread and then joined.
 */
#include "support/hostile_server.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/asio.h"

namespace testing_http {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

constexpr std::size_t kChunk = 16 * 1024;
// One chunk per pause holds a connection to at most 16384 * 1000 bytes a second, about 16 MB/s.
constexpr std::chrono::milliseconds kChunkPause{1};
constexpr std::size_t kLongBody = 1 << 20;
constexpr std::size_t kMidBody = 64 * 1024;

// Without a Content-Length the body runs until the connection closes, so the client cannot tell
// that it has had enough.
const std::string& endless_headers() {
  static const std::string h =
      "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
  return h;
}
// Promises 1048576 bytes, which no mode delivers: kStallAfterHeaders sends none of them and
// kResetMidBody 65536.
const std::string& long_body_headers() {
  static const std::string h =
      "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
      "Content-Length: " +
      std::to_string(kLongBody) + "\r\n\r\n";
  return h;
}

}  // namespace

struct HostileServer::Impl {
  explicit Impl(Mode m) : mode(m), acceptor(io), chunk(kChunk, 'e') {
    // Port 0 lets the system pick a free port; port() reads it back from the acceptor.
    const tcp::endpoint at(asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(at.protocol());
    // Accepted sockets take this size: a peer that never reads shuts its window soon.
    if (mode == kStopReading) acceptor.set_option(asio::socket_base::receive_buffer_size(4096));
    acceptor.bind(at);
    acceptor.listen(64);
    // Must come before the thread starts: run() returns at once when the io_context has no work.
    accept();
    thread = std::thread([this] { io.run(); });
  }
  ~Impl() {
    asio::post(io, [this] {
      acceptor.close();
      for (auto& s : held) {
        boost::system::error_code ignored;
        s->close(ignored);
      }
      // Set in the handler that closes the sockets, so the writes this cancels complete later, see
      // it and are not counted as closed by the peer.
      stopping = true;
    });
    thread.join();
  }

  using Socket = std::shared_ptr<tcp::socket>;

  void accept() {
    acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
      if (ec) return;
      ++accepted;
      auto s = std::make_shared<tcp::socket>(std::move(socket));
      // Keeps the socket open once the handlers have let go of it, which the modes that fall
      // silent depend on.
      held.push_back(s);
      if (mode == kStopReading) {
        // Neither reads nor writes: the connection stays open, unread.
      } else {
        read_request(s);
      }
      accept();
    });
  }

  // Whatever arrives first, up to 4096 bytes, passes for the request; nothing is parsed.
  void read_request(const Socket& s) {
    auto buffer = std::make_shared<std::vector<char>>(4096);
    s->async_read_some(
        asio::buffer(*buffer), [this, s, buffer](boost::system::error_code ec, std::size_t) {
          if (ec) return;
          switch (mode) {
            case kResetAtOnce:
              reset(s);
              break;
            case kSilent:
              break;  // held until the server goes
            case kStallAfterHeaders:
              write(s, long_body_headers(), [](const Socket&) {});
              break;
            case kResetMidBody:
              write(s, long_body_headers() + std::string(kMidBody, 'm'), [this](const Socket& s) {
                sent += kMidBody;
                reset(s);
              });
              break;
            case kEndlessBody:
              // A small send buffer, so that what is counted as sent has left for the client.
              s->set_option(asio::socket_base::send_buffer_size(64 * 1024), ec);
              write(s, endless_headers(), [this](const Socket& s) { send_more(s); });
              break;
            case kStopReading:
              break;
          }
        });
  }

  // async_write does not copy its buffer, so the handler shares ownership of the text until it
  // completes. `then` runs after a complete write and is dropped on an error.
  template <class Then>
  void write(const Socket& s, std::string text, Then then) {
    auto owned = std::make_shared<std::string>(std::move(text));
    asio::async_write(*s, asio::buffer(*owned),
                      [s, owned, then](boost::system::error_code ec, std::size_t) {
                        if (!ec) then(s);
                      });
  }

  void send_more(const Socket& s) {
    asio::async_write(*s, asio::buffer(chunk),
                      [this, s](boost::system::error_code ec, std::size_t n) {
                        if (ec) {
                          if (!stopping) ++closed;
                          return;
                        }
                        sent += n;
                        // The handler holds its own timer, because destroying a timer cancels its
                        // wait.
                        auto timer = std::make_shared<asio::steady_timer>(io, kChunkPause);
                        timer->async_wait([this, s, timer](boost::system::error_code wait) {
                          if (!wait && !stopping) send_more(s);
                        });
                      });
  }

  // A linger time of 0 also discards unsent data, so in kResetMidBody the client may get less than
  // the 64 KiB counted.
  static void reset(const Socket& s) {
    boost::system::error_code ignored;
    s->set_option(asio::socket_base::linger(true, 0), ignored);  // close with RST
    s->close(ignored);
  }

  Mode mode;
  // Declared before the acceptor and the sockets, which use it: members are destroyed in reverse
  // order.
  asio::io_context io;
  tcp::acceptor acceptor;
  const std::string chunk;
  std::vector<Socket> held;
  bool stopping = false;
  std::atomic<int> accepted{0};
  std::atomic<std::uint64_t> sent{0};
  std::atomic<int> closed{0};
  std::thread thread;
};

HostileServer::HostileServer(Mode mode) : impl_(std::make_unique<Impl>(mode)) {}
HostileServer::~HostileServer() = default;
int HostileServer::port() const { return impl_->acceptor.local_endpoint().port(); }
std::string HostileServer::url() const {
  return "http://127.0.0.1:" + std::to_string(port()) + "/x";
}
int HostileServer::connections() const { return impl_->accepted.load(); }
std::uint64_t HostileServer::bytes_sent() const { return impl_->sent.load(); }
int HostileServer::closed_by_peer() const { return impl_->closed.load(); }

}  // namespace testing_http
