#include "transfer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ascii.h"

namespace mevhttp::detail {
namespace {

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* context) {
  Request& r = *static_cast<Request*>(context);
  const std::size_t bytes = size * count;
  if (bytes > r.body_limit - std::min(r.body_limit, r.received.size())) {
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  r.received.append(data, bytes);
  return bytes;
}

// Every connection probes its peer, so that a peer that is gone without a word (a dropped
// link, a dead NAT) ends the request instead of leaving it waiting forever. A live peer
// answers the probes, so a server that is only slow to answer (a long poll) is still waited
// for.
int on_socket_made(void* context, curl_socket_t s, curlsocktype purpose) {
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKOPT_OK;
  const KeepAlive& k = static_cast<Request*>(context)->keepalive;
  const int on = 1;
  const int idle = static_cast<int>(k.idle.count());
  const int interval = static_cast<int>(k.interval.count());
  const int probes = KeepAlive::kKeepAliveProbes;
  setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
#if defined(TCP_KEEPIDLE)
  setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
#endif
#if defined(TCP_KEEPINTVL)
  setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
#endif
#if defined(TCP_KEEPCNT)
  setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
#endif
#if defined(TCP_USER_TIMEOUT)
  // Probes stop while sent data waits for its acknowledgement (a peer that vanished during an
  // upload, or stopped reading it): this bounds that wait as well.
  const unsigned int dead_after_ms = static_cast<unsigned int>(k.dead_after().count());
  setsockopt(s, IPPROTO_TCP, TCP_USER_TIMEOUT, &dead_after_ms, sizeof dead_after_ms);
#endif
  return CURL_SOCKOPT_OK;
}

// Appends a line to the list; the list stays as it was when memory is short.
void append_header(HeaderList& list, const char* line) {
  // libcurl gives back the list's own head, or a new list when there was none.
  curl_slist* head = curl_slist_append(list.get(), line);
  if (head != nullptr && !list) list.reset(head);
}

// Adds the request's header lines; true when one of them is "Expect:".
bool append_header_lines(HeaderList& list, const std::vector<std::string>& lines) {
  bool has_expect = false;
  for (const std::string& line : lines) {
    append_header(list, line.c_str());
    has_expect = has_expect || equals_ignoring_case(std::string_view(line).substr(0, 7), "expect:");
  }
  return has_expect;
}

}  // namespace

void configure_transfer(Request& r) {
  CURL* e = r.easy.get();
  curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &on_socket_made);
  curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, &r);
  if (!r.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.ca_file.c_str());
  if (!r.ca_dir.empty()) curl_easy_setopt(e, CURLOPT_CAPATH, r.ca_dir.c_str());

  // No "100 Continue" round trip before a body: the servers answer at once.
  if (!append_header_lines(r.headers, r.header_lines)) append_header(r.headers, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headers.get());

  if (r.method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (r.method == "GET" && r.body.empty()) {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    if (r.method == "POST" || !r.body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    }
    if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
  }
}

void apply_connect_timeout(Request& r, std::uint32_t value) {
  const long long ms = static_cast<long long>(value) * r.timeout_unit.count();
  curl_easy_setopt(r.easy.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ms));
  // A connection that then brings nothing for as long counts as stalled.
  curl_easy_setopt(r.easy.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(r.easy.get(), CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>(std::max(1LL, (ms + 999) / 1000)));
}

}  // namespace mevhttp::detail
