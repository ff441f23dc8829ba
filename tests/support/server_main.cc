// The test servers as a program of their own, for suites that cannot run them in their own
// process (the Windows build's, under Wine, reach them on the shared loopback).
//
//   mevhelp_test_servers --start DIR   starts the servers in the background and returns once
//                                      DIR/endpoints names them (exit status 1 if they fail)
//   mevhelp_test_servers --stop DIR    stops the servers that --start left running
//   mevhelp_test_servers --run DIR     serves in the foreground until SIGINT or SIGTERM
//
// DIR/endpoints holds one "name value" line per server: the ports "plain", "plain_lasting"
// (the same routes, but idle connections are kept 5 s instead of 1 s), "tls" (a
// certificate for localhost and 127.0.0.1), "tls_wrong_host", "tls_leaf_issued" (a certificate
// for localhost issued by tls's, which is no CA), "refused", "reset", "stall",
// "stall_after_headers", "reset_mid_body", "cut_short", "endless", "close_on_reuse",
// "reset_on_reuse", "stop_reading" (the modes of RawServer), and the files "ca" (the CA that issued
// both certificates) and "other_ca" (a CA that issued neither). The servers end by themselves after
// an hour, so that a run that never stops them leaves nothing behind for long.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "support/test_servers.h"

namespace {

using testing_http::RawServer;
using testing_http::TestPki;
using testing_http::TestServer;
namespace fs = std::filesystem;

volatile sig_atomic_t stop_requested = 0;
void on_signal(int) { stop_requested = 1; }

int serve(const fs::path& dir) {
  signal(SIGINT, on_signal);
  signal(SIGTERM, on_signal);
  signal(SIGPIPE, SIG_IGN);
  const TestPki pki(MEVHELP_TEST_PKI_DIR);
  if (!pki.ok()) {
    std::cerr << "the test PKI folder " MEVHELP_TEST_PKI_DIR " lacks the TLS certificates\n";
    return 1;
  }
  // Many clients at once: every suite of a parallel test run shares these servers. A client
  // under load (Wine's first certificate check reads every CA of the system) may take more
  // than a second between the TLS handshake and its request.
  constexpr int kIdleSeconds = 5;
  TestServer plain(256);  // closes a connection idle for a second, which some suites look at
  // The same for suites that send many requests under load, where a connection may wait more
  // than a second for its next request: a request sent just as the server closes such a
  // connection is sent again on a new one, and that race is not what they test.
  TestServer plain_lasting(256, kIdleSeconds);
  TestServer tls(pki.server_cert(), pki.server_key(), 32, kIdleSeconds);
  TestServer tls_wrong_host(pki.wrong_host_cert(), pki.wrong_host_key(), 8, kIdleSeconds);
  TestServer tls_leaf_issued(pki.leaf_issued_chain(), pki.leaf_issued_key(), 8, kIdleSeconds);
  RawServer reset(RawServer::kReset), stall(RawServer::kStall),
      stall_after_headers(RawServer::kStallAfterHeaders), reset_mid_body(RawServer::kResetMidBody),
      cut_short(RawServer::kCutShort), endless(RawServer::kEndless),
      close_on_reuse(RawServer::kCloseOnReuse), reset_on_reuse(RawServer::kResetOnReuse),
      stop_reading(RawServer::kStopReading);
  const fs::path endpoints = dir / "endpoints";
  const fs::path part = dir / "endpoints.part";
  {
    std::ofstream out(part);
    out << "plain " << plain.port() << "\nplain_lasting " << plain_lasting.port() << "\ntls "
        << tls.port() << "\ntls_wrong_host " << tls_wrong_host.port() << "\ntls_leaf_issued "
        << tls_leaf_issued.port() << "\nrefused " << testing_http::refused_port() << "\nreset "
        << reset.port() << "\nstall " << stall.port() << "\nstall_after_headers "
        << stall_after_headers.port() << "\nreset_mid_body " << reset_mid_body.port()
        << "\ncut_short " << cut_short.port() << "\nendless " << endless.port()
        << "\nclose_on_reuse " << close_on_reuse.port() << "\nreset_on_reuse "
        << reset_on_reuse.port() << "\nstop_reading " << stop_reading.port() << "\nca "
        << pki.ca_file() << "\nother_ca " << pki.other_ca_file() << "\n";
  }
  fs::rename(part, endpoints);  // readers never see half a file
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
  while (!stop_requested && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::error_code ignored;
  fs::remove(endpoints, ignored);
  pid_t recorded = 0;
  std::ifstream(dir / "pid") >> recorded;
  if (recorded == getpid()) fs::remove(dir / "pid", ignored);  // no stale id for --stop
  return 0;
}

int start(const fs::path& dir) {
  fs::create_directories(dir);
  std::error_code ignored;
  fs::remove(dir / "endpoints", ignored);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    // The servers outlive the command that started them: a session of their own, and no
    // handle on its output, which a test runner waits to see closed.
    setsid();
    std::freopen("/dev/null", "r", stdin);
    const std::string log = (dir / "servers.log").string();
    std::freopen(log.c_str(), "w", stdout);
    std::freopen(log.c_str(), "a", stderr);
    std::ofstream(dir / "pid") << getpid() << "\n";
    std::_Exit(serve(dir));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(dir / "endpoints")) return 0;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;  // it failed before serving
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::cerr << "the test servers did not start; see " << (dir / "servers.log").string() << "\n";
  return 1;
}

// Whether `pid` runs this same program: a pid file left behind by servers that ended may name
// a process that has since taken the number, which must never be stopped.
bool runs_this_program(pid_t pid) {
  std::error_code e1, e2;
  const fs::path theirs = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", e1);
  const fs::path ours = fs::read_symlink("/proc/self/exe", e2);
  return !e1 && !e2 && theirs == ours;
}

int stop(const fs::path& dir) {
  pid_t pid = 0;
  std::ifstream(dir / "pid") >> pid;
  if (pid <= 0) return 0;
  if (runs_this_program(pid) && kill(pid, SIGTERM) == 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::error_code ignored;
  fs::remove(dir / "pid", ignored);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc == 3 ? argv[1] : "";
  if (command == "--start") return start(argv[2]);
  if (command == "--stop") return stop(argv[2]);
  if (command == "--run") return serve(argv[2]);
  std::cerr << "usage: mevhelp_test_servers --start|--stop|--run DIR\n";
  return 2;
}
