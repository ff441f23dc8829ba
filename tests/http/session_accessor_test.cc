// Accessors over a session that is not alive: neutral results and their log lines.
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "http/session_fixture.h"

namespace {

using ::testing::SizeIs;

// One accessor called on a dead session, with the single log line it must leave. When with_pointer
// is set, the session's address is expected right behind message; otherwise message is the whole
// line.
struct DeadCase {
  const char* name;
  std::function<bool(session_context*)> call;  // true when the result was neutral
  const char* message;
  bool with_pointer;
  bool wide;
  friend std::ostream& operator<<(std::ostream& out, const DeadCase& c) { return out << c.name; }
};

class DeadSession : public SessionTest, public ::testing::WithParamInterface<DeadCase> {};

// Runs each accessor on a cancelled session and on null, which must behave alike. The cancelled
// pointer serves only as a value to look up and print.
TEST_P(DeadSession, GivesTheNeutralResultAndLogs) {
  const DeadCase c = GetParam();
  session_context* removed = post("q");
  ASSERT_TRUE(cancel_http_request(removed));
  for (session_context* s : {removed, static_cast<session_context*>(nullptr)}) {
    // Emptied for each pointer, since the cancel and the previous pass may have logged and exactly
    // one line is expected below.
    log().reset();
    EXPECT_TRUE(c.call(s)) << ptr(s);
    const auto lines = log().lines();
    ASSERT_THAT(lines, SizeIs(1)) << ptr(s);
    EXPECT_EQ(lines[0].orb_level, 2);
    EXPECT_EQ(lines[0].wide, c.wide);
    EXPECT_EQ(lines[0].message, std::string(c.message) + (c.with_pointer ? ptr(s) : ""));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeadSession,
    ::testing::Values(
        DeadCase{"code", [](session_context* s) { return get_http_code(s) == 0; },
                 "http, invalid session!! ", true, false},
        DeadCase{"error", [](session_context* s) { return get_http_error(s) == 0; },
                 "http, invalid session!! ", true, false},
        DeadCase{"result", [](session_context* s) { return get_http_result(s) == 0; },
                 "http, invalid session!! ", true, false},
        DeadCase{"state", [](session_context* s) { return get_http_state(s) == 0; },
                 "http, invalid session!! ", true, false},
        DeadCase{"user_context", [](session_context* s) { return get_user_context(s) == 0; },
                 "http, get_user_context, invalid session!! ", false, false},
        DeadCase{"post_data",
                 [](session_context* s) {
                   // 42 must survive: on a dead session the out parameter is left alone, so a
                   // caller has to look at the returned pointer before using the size.
                   unsigned long size = 42;
                   return get_post_data(s, size) == nullptr && size == 42;
                 },
                 "http, get_post_data, invalid session!! ", false, false},
        DeadCase{"response_data",
                 [](session_context* s) {
                   // Left at 42 here, while a live session without an answer sets the length to 0.
                   int length = 42;
                   return get_response_data(s, length) == nullptr && length == 42;
                 },
                 "http, invalid session!! ", true, false},
        DeadCase{"response_body",
                 [](session_context* s) { return get_response_body(s).data() == nullptr; },
                 "http, invalid session!! ", true, false},
        DeadCase{"get_url", [](session_context* s) { return get_url(s).empty(); },
                 "http, invalid session!! ", true, false},
        DeadCase{"set_url", [](session_context* s) { return !set_url(s, TX::CStringT("u")); },
                 "http, set_url, invalid session!! ", false, false},
        DeadCase{"set_auto_delete",
                 [](session_context* s) {
                   // There is no result to judge, so this case rests on the log line alone.
                   set_auto_delete(s, false);
                   return true;
                 },
                 "http, set_auto_delete, invalid session!! ", false, false},
        DeadCase{"get_complete_proc",
                 [](session_context* s) { return static_cast<bool>(get_complete_proc(s)); },
                 "http, get_complete_proc, invalid session!! ", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, DummyCompleteProcLogsItsCall) {
  session_context* s = post("q");
  cancel_http_request(s);
  // A dead session yields a callable dummy instead of an empty std::function, whose call would
  // throw std::bad_function_call.
  http_complete_proc_t proc = get_complete_proc(s);
  // get_complete_proc has logged a line of its own by now; only the dummy's line may remain.
  log().reset();
  proc(-12, s);
  const auto lines = log().lines();
  ASSERT_THAT(lines, SizeIs(1));
  EXPECT_TRUE(lines[0].wide);
  EXPECT_EQ(lines[0].orb_level, 2);
  EXPECT_EQ(lines[0].message,
            "http, dummy complete proc get called, session:" + ptr(s) + "context:-12");
}

// No answer is fired in this test, so it shows what the accessors give for a session whose request
// is still open.
TEST_F(SessionTest, AccessorsOfALiveSession) {
  session_context* s = post("body");
  EXPECT_EQ(get_url(s), "http://127.0.0.1:1/x");
  EXPECT_TRUE(set_url(s, TX::CStringT("http://127.0.0.1:2/y")));
  EXPECT_EQ(get_url(s), "http://127.0.0.1:2/y");
  // Starts at 5 so that the 0 expected below must have been written by the call.
  int length = 5;
  EXPECT_EQ(get_response_data(s, length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(get_response_body(s).data(), nullptr);
  EXPECT_TRUE(static_cast<bool>(get_complete_proc(s)));
  log().reset();
  set_timeout(s, 10);
  set_timeout(nullptr, 10);
  // set_timeout logs nothing for either pointer, unlike the other accessors, which report a null
  // session.
  EXPECT_TRUE(log().lines().empty());
  EXPECT_TRUE(cancel_http_request(s));
}

TEST_F(SessionTest, ReadersOnOtherThreadsSeeWholeAnswers) {
  // Answers alternate between two bodies and codes while two threads read the session. A
  // reader may not use the bytes of a body once the next answer replaced it, so it checks
  // that every pointer comes with its own answer's length.
  const std::string first = "first", second = "the second answer";
  // The callback turns automatic deletion off at every answer. Otherwise the session would be gone
  // after the first one, and the readers and later answers would find nothing.
  session_context* s =
      post("q", "", recorder([](session_context* in) { set_auto_delete(in, false); }));
  const mevHANDLE h = http().last_handle();
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  // Sizes are 5 and 17, so the lengths from get_response_data, with their 31 extra bytes, are 36
  // and 48.
  auto one_of_the_answers = [&](std::size_t size) {
    return size == first.size() || size == second.size();
  };
  auto read_until_done = [&] {
    while (!done) {
      const std::string_view body = get_response_body(s);
      int length = 0;
      const void* data = get_response_data(s, length);
      // An answer may come between any two of these calls, so each result is checked by itself and
      // never against another: code 200 beside the body of a 500 is no error.
      const unsigned long state = get_http_state(s), code = get_http_code(s);
      // The readers start before the first answer, so a null body with size 0 is valid too, as is
      // code 0 below.
      const bool body_ok = body.data() == nullptr ? body.empty() : one_of_the_answers(body.size());
      const bool data_ok = data == nullptr ? length == 0 : one_of_the_answers(length - 31);
      if (!body_ok || !data_ok || (state != 2 && state != 7) ||
          (code != 0 && code != 200 && code != 500)) {
        ++torn;
      }
    }
  };
  std::thread a(read_until_done), b(read_until_done);
  // Odd rounds send first with 200, even ones second with 500. The last round is 1999, which is
  // odd, so first is the body that must remain at the end.
  for (int i = 0; i < 2000; ++i) http().fire(h, 0, i % 2 ? first : second, i % 2 ? 200 : 500);
  done = true;
  a.join();
  b.join();
  // Read after both joins, when no reader can add to the count any more.
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(get_response_body(s), first);
  EXPECT_TRUE(cancel_http_request(s));
}

}  // namespace
