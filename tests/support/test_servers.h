// Servers on 127.0.0.1 for the HTTP tests: a cpp-httplib server (plain or TLS) with a few
// routes, a raw acceptor that resets or stalls its connections, and the TLS certificates of
// the build's test PKI.
#ifndef MEVHELP_TESTS_HTTP_TEST_SERVERS_H_
#define MEVHELP_TESTS_HTTP_TEST_SERVERS_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace httplib {
class Server;
}

namespace testing_http {

// Routes:
//   /echo         answers 200 "METHOD|Content-Type|X-Test|body"
//   /status/N     answers N with the text "status N"
//   /big          answers 200 with kBigSize bytes (byte i is 'a' + i % 26)
//   /delay/MS     answers 200 "delayed" after MS milliseconds (at most 20 s): an answer that is
//                 still on its way while a test acts, with no test code in the server
//   /peer         answers 200 with the client's port: one port per connection, so that a
//                 client's reuse of its connections shows
class TestServer {
 public:
  static constexpr std::size_t kBigSize = 5u << 20;

  // Plain HTTP; or TLS with the given certificate and key files. `threads` serve connections;
  // a connection that brings no request for `idle_seconds` is closed (also before its first
  // request), and stop() waits as long for idle connections.
  explicit TestServer(int threads = 16, int idle_seconds = 1);
  TestServer(const std::string& cert_file, const std::string& key_file, int threads = 16,
             int idle_seconds = 1);
  ~TestServer();

  int port() const { return port_; }
  std::string url(const std::string& path) const;

 private:
  void start(int threads, int idle_seconds);
  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::thread thread_;
};

// Accepts connections and misbehaves the same way on every one; after reading the request:
//   kReset              resets the connection before any answer
//   kStall              keeps it open without a word (alive, like a long poll)
//   kStallAfterHeaders  sends a 200 announcing kAnnounced body bytes, then nothing
//   kResetMidBody       sends a 200 announcing kAnnounced body bytes, kSent of them, then resets
//   kCutShort           the same, but closes the connection in good order instead
//   kEndless            sends a 200 without a length and 16 KiB of body a millisecond until the
//                       client goes
//   kCloseOnReuse       answers the connection's first request with a kept-alive 200 whose body
//                       is the request's path, and closes the connection in good order, without
//                       an answer, once the next request on it is in: as a server does whose
//                       idle close races the client's next request
//   kResetOnReuse       the same, but resets the connection instead, as a server's idle close
//                       does to a request that arrives after it
//                       (both leave a first request for "/stall" unanswered, like kStall)
// and without reading anything:
//   kStopReading        never reads: a client that sends finds its peer's window shut, as
//                       with a peer that vanished without a word
// A request for "/open" is answered instead with the number of endless answers still being
// sent, as text; one for "/open/NAME" with "OPEN SENT" of the endless answers to requests for
// "/NAME" alone: those still being sent, and the body bytes written to them so far. A test
// that picks a name of its own so counts its own transfers on a server that others share.
class RawServer {
 public:
  enum Mode {
    kReset,
    kStall,
    kStallAfterHeaders,
    kResetMidBody,
    kCutShort,
    kEndless,
    kCloseOnReuse,
    kResetOnReuse,
    kStopReading
  };
  static constexpr std::size_t kAnnounced = 1u << 20;
  static constexpr std::size_t kSent = 64u << 10;
  explicit RawServer(Mode mode);
  ~RawServer();
  int port() const;
  std::string url() const;
  int open_streams() const;
  // Connections accepted so far.
  int connections() const;
  // Body bytes written so far, on every connection.
  std::uint64_t bytes_sent() const;
  // Endless answers that ended because the client went (their write failed).
  int closed_by_peer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A port on 127.0.0.1 where nothing listens, and nothing will while the process runs.
int refused_port();

// The TLS servers' CAs, certificates and keys in the build's test PKI folder (test_pki.h).
class TestPki {
 public:
  explicit TestPki(std::filesystem::path dir);
  // Every file below is there.
  bool ok() const;
  std::string ca_file() const { return file("ca.crt"); }
  std::string other_ca_file() const { return file("other_ca.crt"); }
  // Certificate for IP 127.0.0.1 and localhost, and one naming another host, both issued by
  // ca_file().
  std::string server_cert() const { return file("tls_server.crt"); }
  std::string server_key() const { return file("tls_server.key"); }
  std::string wrong_host_cert() const { return file("tls_wrong_host.crt"); }
  std::string wrong_host_key() const { return file("tls_wrong_host.key"); }
  // A certificate for localhost issued by server_cert(), which is no CA, with that issuer.
  std::string leaf_issued_chain() const { return file("tls_leaf_issued_chain.crt"); }
  std::string leaf_issued_key() const { return file("tls_leaf_issued.key"); }

 private:
  std::string file(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

}  // namespace testing_http

#endif  // MEVHELP_TESTS_HTTP_TEST_SERVERS_H_
