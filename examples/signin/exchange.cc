/*
 * Sends form posts and collects their outcome in shared Exchange objects. The callback made by
 * start_post records the codes, lets the parser read a good answer and marks the exchange done;
 * wait_for runs the message loop until all are marked. Texts pass between threads under the
 * exchange's mutex.
 */
#include "exchange.h"

#include <tidepump/tidepump.h>

#include <cctype>
#include <cstdint>

#include "mevhelp/httputilx.h"

namespace signin {
namespace {

// The thread that waits for answers; a completed exchange wakes its loop.
std::atomic<std::uint32_t> waiting_thread{0};

}  // namespace

void Exchange::say(std::string line) {
  std::lock_guard lock(mutex);
  report.push_back(std::move(line));
}

void Exchange::fail(std::string why) {
  std::lock_guard lock(mutex);
  // The first failure is kept, so a later one cannot hide the cause.
  if (failure.empty()) failure = std::move(why);
}

bool Exchange::ok() {
  std::lock_guard lock(mutex);
  return done && failure.empty();
}

bool start_post(const std::string& url, const std::string& form, std::shared_ptr<Exchange> x) {
  // The callback holds its own shared_ptr, so the exchange outlives a caller that stops waiting.
  auto on_answer = [x](long, session_context* s) {
    x->http_code = get_http_code(s);
    x->http_error = get_http_error(s);
    unsigned long posted = 0;
    x->post_data_kept = get_post_data(s, posted) != nullptr;
    const std::string body(get_response_body(s));
    // The parser runs only for a completed transfer with status 200, so it never sees an error
    // page.
    if (x->http_error != 0) {
      x->fail("transfer failed, error " + std::to_string(x->http_error));
    } else if (x->http_code != 200) {
      x->fail("HTTP status " + std::to_string(x->http_code));
    } else if (x->parse) {
      x->parse(*x, body);
    }
    // Set after the fields above: a thread that reads done as true also sees the codes written
    // before it.
    x->done = true;
    if (const std::uint32_t waiter = waiting_thread.load(); waiter != 0) {
      tidepump::run_on_thread(
          tidepump::loop_id(waiter), [] {}, 0);
    }
  };
  session_context* s = invoke2(url.c_str(), "", form.data(), form.size(), 0, on_answer, 0,
                               HTTP_METHOD_POST, 0, true);
  return s != nullptr;
}

bool wait_for(const std::vector<std::shared_ptr<Exchange>>& exchanges,
              std::chrono::milliseconds timeout) {
  return tidepump::run_until(
      [&] {
        // Tests completion, not success, which Exchange::ok() tells. An empty list is complete at
        // once.
        for (const auto& x : exchanges) {
          if (!x->done) return false;
        }
        return true;
      },
      timeout);
}

std::string form_encode(const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so isalnum gets a valid argument and c >> 4 stays within 0 to 15. A space becomes
  // %20 and "+" becomes %2B.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace signin
