#include "support/test_servers.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "support/asio.h"

namespace testing_http {

namespace asio = boost::asio;
using asio::ip::tcp;

TestServer::TestServer(int threads, int idle_seconds)
    : server_(std::make_unique<httplib::Server>()) {
  start(threads, idle_seconds);
}

TestServer::TestServer(const std::string& cert_file, const std::string& key_file, int threads,
                       int idle_seconds)
    : server_(std::make_unique<httplib::SSLServer>(cert_file.c_str(), key_file.c_str())),
      tls_(true) {
  start(threads, idle_seconds);
}

void TestServer::start(int threads, int idle_seconds) {
  httplib::Server& s = *server_;
  s.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  s.set_keep_alive_max_count(1000000);
  s.set_keep_alive_timeout(idle_seconds);
  s.set_tcp_nodelay(true);
  auto echo = [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" +
                        req.get_header_value("X-Test") + "|" + req.body,
                    "text/plain");
  };
  s.Get("/echo", echo);
  s.Post("/echo", echo);
  s.Put("/echo", echo);
  s.Delete("/echo", echo);
  s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.status = std::stoi(req.matches[1]);
    res.set_content("status " + std::string(req.matches[1]), "text/plain");
  });
  s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
    std::string body(kBigSize, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    res.set_content(body, "application/octet-stream");
  });
  s.Get("/peer", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(std::to_string(req.remote_port), "text/plain");
  });
  s.Get(R"(/delay/(\d{1,5}))", [](const httplib::Request& req, httplib::Response& res) {
    const int ms = std::min(std::stoi(req.matches[1]), 20000);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    res.set_content("delayed", "text/plain");
  });
  // cpp-httplib listens with a backlog of 5: a burst of new connections (64 at once from a
  // multi handle) would overflow it and wait for SYN retries. Listen again with room.
  int listen_socket = -1;
  s.set_socket_options([&listen_socket](socket_t sock) { listen_socket = sock; });
  port_ = s.bind_to_any_port("127.0.0.1");
  if (listen_socket >= 0) {
    asio::io_context io;
    tcp::acceptor again(io);
    boost::system::error_code ignored;
    again.assign(tcp::v4(), listen_socket, ignored);
    again.listen(1024, ignored);
    again.release(ignored);
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::yield();
}

TestServer::~TestServer() {
  server_->stop();
  thread_.join();
}

std::string TestServer::url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

struct RawServer::Impl {
  explicit Impl(Mode m) : mode(m), acceptor(io), chunk(kChunk, 'e') {
    const tcp::endpoint at(asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(at.protocol());
    // Accepted sockets take this size: a peer that never reads shuts its window soon.
    if (mode == kStopReading) acceptor.set_option(asio::socket_base::receive_buffer_size(4096));
    acceptor.bind(at);
    acceptor.listen(64);
    accept();
    thread = std::thread([this] { io.run(); });
  }
  ~Impl() {
    asio::post(io, [this] {
      stopping = true;
      acceptor.close();
      for (auto& s : held) {
        boost::system::error_code ignored;
        s->close(ignored);
      }
    });
    thread.join();
  }
  using Socket = std::shared_ptr<tcp::socket>;
  // The endless answers by request path; read and written on the server's one thread only.
  struct Streams {
    int open = 0;
    std::uint64_t sent = 0;
  };
  static constexpr std::size_t kChunk = 16u << 10;
  static constexpr std::chrono::milliseconds kChunkPause{1};
  static constexpr std::size_t kHeadLimit = 64u << 10;

  void accept() {
    acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
      if (ec) return;
      ++accepted;
      auto s = std::make_shared<tcp::socket>(std::move(socket));
      s->set_option(tcp::no_delay(true), ec);
      if (mode == kStopReading) {
        held.push_back(s);  // neither reads nor writes: the connection stays open, unread
      } else {
        read_head(s, std::make_shared<std::string>());
      }
      accept();
    });
  }
  // Answers once the request's head is in (or the client stopped sending): an answer and a
  // close while part of the request is still unread would make the close a reset.
  // `reused`: the connection answered a request before.
  void read_head(const Socket& s, const std::shared_ptr<std::string>& request,
                 bool reused = false) {
    auto buffer = std::make_shared<std::vector<char>>(4096);
    s->async_read_some(asio::buffer(*buffer), [this, s, request, buffer, reused](
                                                  boost::system::error_code ec, std::size_t n) {
      request->append(buffer->data(), n);
      if (!ec && request->find("\r\n\r\n") == std::string::npos && request->size() < kHeadLimit) {
        read_head(s, request, reused);
        return;
      }
      if (reused) {
        if (mode == kResetOnReuse) {
          reset(s);
        } else {
          close_in_good_order(s);
        }
        return;
      }
      answer(s, *request);
    });
  }
  // Reads and drops what the client still sends until it closes, then closes too.
  static void drain(const Socket& s) {
    auto buffer = std::make_shared<std::vector<char>>(4096);
    s->async_read_some(asio::buffer(*buffer),
                       [s, buffer](boost::system::error_code ec, std::size_t) {
                         if (!ec) {
                           drain(s);
                           return;
                         }
                         boost::system::error_code ignored;
                         s->close(ignored);
                       });
  }
  void answer(const Socket& s, std::string_view request) {
    const std::string path = request_path(request);
    if (path == "/open" || path.starts_with("/open/")) {
      std::string text = std::to_string(streams.load());
      if (path != "/open") {
        const Streams& named = by_path[path.substr(5)];
        text = std::to_string(named.open) + " " + std::to_string(named.sent);
      }
      send_then(s,
                "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                    std::to_string(text.size()) + "\r\n\r\n" + text,
                false);
      return;
    }
    const std::string headers =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kAnnounced) + "\r\n\r\n";
    switch (mode) {
      case kReset:
        reset(s);
        break;
      case kStall:
      case kStopReading:
        held.push_back(s);  // say nothing until the server goes
        break;
      case kStallAfterHeaders:
        held.push_back(s);
        write(s, std::make_shared<std::string>(headers), [](const Socket&) {});
        break;
      case kResetMidBody:
        send_then(s, headers + std::string(kSent, 'p'), true);
        break;
      case kCutShort:
        send_then(s, headers + std::string(kSent, 'p'), false);
        break;
      case kCloseOnReuse:
      case kResetOnReuse:
        if (path == "/stall") {
          held.push_back(s);
          break;
        }
        write(s,
              std::make_shared<std::string>("HTTP/1.1 200 OK\r\nContent-Length: " +
                                            std::to_string(path.size()) + "\r\n\r\n" + path),
              [this](const Socket& s) { read_head(s, std::make_shared<std::string>(), true); });
        break;
      case kEndless: {
        ++streams;
        Streams* named = &by_path[path];  // map nodes stay where they are
        ++named->open;
        // A small send buffer, so that what is counted as sent has left for the client.
        boost::system::error_code ignored;
        s->set_option(asio::socket_base::send_buffer_size(64 << 10), ignored);
        write(s, std::make_shared<std::string>("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"),
              [this, named](const Socket& s) { stream(s, named); });
        break;
      }
    }
  }
  static void reset(const Socket& s) {
    boost::system::error_code ignored;
    s->set_option(asio::socket_base::linger(true, 0), ignored);  // close with RST
    s->close(ignored);
  }
  template <class Then>
  static void write(const Socket& s, const std::shared_ptr<std::string>& bytes, Then then) {
    asio::async_write(*s, asio::buffer(*bytes),
                      [s, bytes, then](boost::system::error_code ec, std::size_t) {
                        if (!ec) then(s);
                      });
  }
  // A close in good order ends the sending side and waits for the client's own close
  // (draining), so that nothing the client sends late turns it into a reset. The socket is
  // held, so that a stopping server ends the wait.
  void send_then(const Socket& s, std::string text, bool then_reset) {
    if (mode == kResetMidBody || mode == kCutShort) sent += kSent;
    write(s, std::make_shared<std::string>(std::move(text)), [this, then_reset](const Socket& s) {
      if (then_reset) {
        reset(s);
      } else {
        close_in_good_order(s);
      }
    });
  }
  void close_in_good_order(const Socket& s) {
    boost::system::error_code ignored;
    s->shutdown(tcp::socket::shutdown_send, ignored);
    held.push_back(s);
    drain(s);
  }
  // Writes a chunk a millisecond until a write fails, which is how a client that went away
  // shows.
  void stream(const Socket& s, Streams* named) {
    asio::async_write(*s, asio::buffer(chunk),
                      [this, s, named](boost::system::error_code ec, std::size_t n) {
                        if (ec) {
                          --streams;
                          --named->open;
                          if (!stopping) ++closed;
                          return;
                        }
                        sent += n;
                        named->sent += n;
                        auto timer = std::make_shared<asio::steady_timer>(io, kChunkPause);
                        timer->async_wait([this, s, named, timer](boost::system::error_code wait) {
                          if (!wait && !stopping) stream(s, named);
                        });
                      });
  }
  // "/x" of "GET /x HTTP/1.1..."; empty when the request line has no path.
  static std::string request_path(std::string_view request) {
    const std::size_t start = request.find(' ');
    if (start == std::string_view::npos) return "";
    const std::size_t end = request.find_first_of(" \r\n", start + 1);
    return std::string(request.substr(
        start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
  }
  Mode mode;
  asio::io_context io;
  tcp::acceptor acceptor;
  const std::string chunk;
  std::vector<Socket> held;
  std::map<std::string, Streams> by_path;
  bool stopping = false;
  std::atomic<int> streams{0};
  std::atomic<int> accepted{0};
  std::atomic<int> closed{0};
  std::atomic<std::uint64_t> sent{0};
  std::thread thread;
};

RawServer::RawServer(Mode mode) : impl_(std::make_unique<Impl>(mode)) {}
RawServer::~RawServer() = default;
int RawServer::port() const { return impl_->acceptor.local_endpoint().port(); }
std::string RawServer::url() const { return "http://127.0.0.1:" + std::to_string(port()) + "/x"; }
int RawServer::open_streams() const { return impl_->streams.load(); }
int RawServer::connections() const { return impl_->accepted.load(); }
std::uint64_t RawServer::bytes_sent() const { return impl_->sent.load(); }
int RawServer::closed_by_peer() const { return impl_->closed.load(); }

int refused_port() {
  // The port stays bound, never listening, for the rest of the process: a port merely freed
  // again could be handed to another test's listener during a long run, and a connection
  // there would be accepted. Bound without SO_REUSEADDR, nobody else can bind it; a
  // connection to it is refused.
  static asio::io_context io;
  static tcp::socket held = [] {
    tcp::socket s(io);
    s.open(tcp::v4());
    s.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return s;
  }();
  return held.local_endpoint().port();
}

TestPki::TestPki(std::filesystem::path dir) : dir_(std::move(dir)) {}

bool TestPki::ok() const {
  std::error_code ignored;
  for (const std::string& f :
       {ca_file(), other_ca_file(), server_cert(), server_key(), wrong_host_cert(),
        wrong_host_key(), leaf_issued_chain(), leaf_issued_key()}) {
    if (!std::filesystem::is_regular_file(f, ignored)) return false;
  }
  return true;
}

}  // namespace testing_http

// cpp-httplib comes as a compiled library without ThreadSanitizer's instrumentation, so the
// synchronisation between its own server threads is partly invisible to it; reports whose
// stack runs through that library are about the test server, not about the code under test.
extern "C" const char* __tsan_default_suppressions() { return "race:libcpp-httplib.so\n"; }
