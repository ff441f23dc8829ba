// HostileServer: a server on 127.0.0.1 that misbehaves the same way on every connection, for
// the tests of what a client does when its peer does not play along.
//
//   HostileServer endless(HostileServer::kEndlessBody);
//   send(endless.url(), ...);                       // a body that never ends
//   wait_until([&] { return endless.bytes_sent() > (1 << 20); });
//   cancel(...);
//   wait_until([&] { return endless.closed_by_peer() == 1; });
#ifndef MEVHELP_TESTS_SUPPORT_HOSTILE_SERVER_H_
#define MEVHELP_TESTS_SUPPORT_HOSTILE_SERVER_H_

#include <cstdint>
#include <memory>
#include <string>

namespace testing_http {

class HostileServer {
 public:
  enum Mode {
    kResetAtOnce,        // reads the request, then resets the connection
    kSilent,             // reads the request, then says nothing (alive, like a long poll)
    kStallAfterHeaders,  // sends the headers of a 1 MiB body, then nothing
    kResetMidBody,       // sends the headers and 64 KiB of a 1 MiB body, then resets
    kEndlessBody,        // sends a body that never ends, about 16 MB/s per connection
    kStopReading,        // never reads: a client that sends finds its peer's window shut,
                         // as with a peer that vanished without a word
  };

  explicit HostileServer(Mode mode);
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  int port() const;
  std::string url() const;
  // Connections accepted so far.
  int connections() const;
  // Body bytes written so far, on every connection (kEndlessBody, kResetMidBody).
  std::uint64_t bytes_sent() const;
  // Connections on which a write failed because the client had gone (kEndlessBody).
  int closed_by_peer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace testing_http

#endif  // MEVHELP_TESTS_SUPPORT_HOSTILE_SERVER_H_
