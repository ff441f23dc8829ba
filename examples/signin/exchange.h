// Requests of the walk-through: each one is started with invoke2 and completed in its
// callback, which parses the answer there; the main thread runs its message loop until every
// request it waits for has completed.
#ifndef MEVHELP_EXAMPLES_SIGNIN_EXCHANGE_H_
#define MEVHELP_EXAMPLES_SIGNIN_EXCHANGE_H_

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct session_context;

namespace signin {

struct Exchange {
  // Runs inside the completion callback with the answer body; returns what to report, or
  // sets `failure`.
  std::function<void(Exchange&, const std::string& body)> parse;
  std::atomic<bool> done{false};
  unsigned long http_code = 0;
  unsigned long http_error = 0;
  bool post_data_kept = true;  // whether the session still held the request body
  std::mutex mutex;            // guards the texts below, written on the component's thread
  std::vector<std::string> report;
  std::string failure;

  void say(std::string line);
  void fail(std::string why);
  bool ok();
};

// Starts a POST of `form` to `url`; the exchange completes in the callback, which then wakes
// the message loop of the thread that called wait_for. False when invoke2 gave no session.
bool start_post(const std::string& url, const std::string& form, std::shared_ptr<Exchange> x);

// Runs the calling thread's message loop until every exchange is done or `timeout` passes.
bool wait_for(const std::vector<std::shared_ptr<Exchange>>& exchanges,
              std::chrono::milliseconds timeout);

// Percent-encodes a form value.
std::string form_encode(const std::string& value);

}  // namespace signin

#endif  // MEVHELP_EXAMPLES_SIGNIN_EXCHANGE_H_
