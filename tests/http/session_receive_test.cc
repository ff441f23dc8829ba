// Receiving: answers, the response chunk, completion and the end of a session.
#include <gmock/gmock.h>

#include <cstring>

#include "http/session_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

struct AnswerCase {
  const char* name;
  std::uint32_t code;
  std::uint32_t error;
  int orb_level;  // of the "code:" line
  friend std::ostream& operator<<(std::ostream& out, const AnswerCase& c) { return out << c.name; }
};

class Answer : public SessionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answer, RunsTheCallbackWithTheChunkThenEndsTheSession) {
  const AnswerCase c = GetParam();
  std::string seen, body;
  const void *body_at = nullptr, *data_at = nullptr;
  int length = -1;
  unsigned long state = 0, code = 0, error = 0;
  session_context* s = post("q", "", recorder([&](session_context* in) {
                              const char* data =
                                  static_cast<const char*>(get_response_data(in, length));
                              // A failed ASSERT leaves just this lambda, not the test; the values
                              // below then keep their initial settings and fail the later checks.
                              ASSERT_NE(data, nullptr);
                              // Reads 37 bytes, one more than the 36 that length reports, so the
                              // chunk must be readable and zero up to there.
                              seen.assign(data, 5 + 32);
                              body = std::string(get_response_body(in));
                              body_at = get_response_body(in).data();
                              data_at = data;
                              state = get_http_state(in);
                              code = get_http_code(in);
                              error = get_http_error(in);
                              // Holds for every case, the one with error 7 included: a transport
                              // error shows in get_http_error and not here.
                              EXPECT_EQ(get_http_result(in), 0u);
                              EXPECT_EQ(get_user_context(in), 7u);
                            }));
  const mevHANDLE h = http().last_handle();
  EXPECT_EQ(http().fire(h, c.error, "hello", c.code), 0);
  ASSERT_THAT(completions_, SizeIs(1));
  EXPECT_EQ(completions_[0].context, 7);
  EXPECT_EQ(completions_[0].session, s);
  EXPECT_EQ(seen, "hello" + std::string(32, '\0'));
  // The reported length is the body plus 31: 5 + 31 = 36.
  EXPECT_EQ(length, 36);
  EXPECT_EQ(body, "hello");
  // The body is a view into the chunk itself, not a copy, so it lives no longer than the chunk.
  EXPECT_EQ(body_at, data_at);
  EXPECT_EQ(state, 7u);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(error, c.error);
  // The code: line, at the level its status calls for.
  const auto code_lines =
      logged(c.orb_level, "code:" + std::to_string(c.code) + ", user-context:7, buf:");
  ASSERT_THAT(code_lines, SizeIs(1));
  EXPECT_THAT(code_lines[0], ::testing::EndsWith(", len:36"));
  // Auto-delete: slot 8 with the handle, then the session is gone.
  const auto calls = http().calls();
  ASSERT_EQ(calls.back().slot, "client.8");
  EXPECT_EQ(calls.back().handle, h);
  EXPECT_THAT(logged(5, "http, SESSION deleted " + ptr(s)), SizeIs(1));
  EXPECT_FALSE(cancel_http_request(s));
}

// Only the 200 case logs its code line at level 5; 404, 500 and a status of 0 with error 7 go to
// level 2. All four still deliver the body.
INSTANTIATE_TEST_SUITE_P(Cases, Answer,
                         ::testing::Values(AnswerCase{"ok", 200, 0, 5},
                                           AnswerCase{"not_found", 404, 0, 2},
                                           AnswerCase{"server_error", 500, 0, 2},
                                           AnswerCase{"transport_error", 0, 7, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, LogsTheReceiveTraceInOrder) {
  post("q");
  http().fire(http().last_handle(), 0, "abc", 200);
  std::vector<std::string> messages;
  for (const fakes::OrbLine& l : log().lines()) messages.push_back(l.message);
  // Gives the index of the first message that starts with text, or messages.size() if there is
  // none.
  auto at = [&](const std::string& text) {
    return std::find_if(messages.begin(), messages.end(),
                        [&](const std::string& m) { return m.rfind(text, 0) == 0; }) -
           messages.begin();
  };
  EXPECT_LT(at("http, OnReceive enter."), at("code:200"));
  EXPECT_LT(at("code:200"), at("http, enter on_request_complete "));
  EXPECT_LT(at("http, enter on_request_complete "), at("http, SESSION deleted "));
  EXPECT_LT(at("http, SESSION deleted "), at("http, leave on_request_complete "));
  EXPECT_LT(at("http, leave on_request_complete "), at("http, OnReceive leave."));
  // A missing line gets the index messages.size(), which would pass as the right side of the check
  // before; this bound catches that for the last line, and the chain of strict comparisons does so
  // for the others.
  EXPECT_LT(at("http, OnReceive leave."), static_cast<long>(messages.size()));
}

TEST_F(SessionTest, AnswerWithoutBodyKeepsResponseAndState) {
  int length = -1;
  // Starts as a non-null pointer, and body as "x", so that the null results below prove the
  // accessors returned them.
  void* data = reinterpret_cast<void*>(1);
  std::string_view body = "x";
  unsigned long state = 0;
  post("q", "", recorder([&](session_context* in) {
         data = get_response_data(in, length);
         body = get_response_body(in);
         state = get_http_state(in);
       }));
  // nullopt means no body at all, unlike the empty string in the next test, which still yields a
  // chunk.
  http().fire(http().last_handle(), 0, std::nullopt, 204);
  ASSERT_THAT(completions_, SizeIs(1));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(body.data(), nullptr);
  EXPECT_EQ(length, 0);
  // Without a body the state stays at the 2 that sending left; with one it reads 7.
  EXPECT_EQ(state, 2u);
  EXPECT_THAT(logged(2, "code:204, user-context:7, buf:0, len:0"), SizeIs(1));
}

TEST_F(SessionTest, EmptyBodyObjectGivesAChunkOfSize31AndAnEmptyBody) {
  int length = -1;
  std::string_view body;
  post("q", "", recorder([&](session_context* in) {
         get_response_data(in, length);
         body = get_response_body(in);
       }));
  http().fire(http().last_handle(), 0, std::string(), 200);
  EXPECT_EQ(length, 31);
  // A non-null pointer tells an empty body from a missing one. The session has ended by now, so
  // only the view's pointer and size are looked at, not its bytes.
  EXPECT_NE(body.data(), nullptr);
  EXPECT_EQ(body.size(), 0u);
}

TEST_F(SessionTest, AnswerForNoSessionRunsNoCallback) {
  session_context* s = post("q");
  EXPECT_EQ(http().fire(0xdead, 0, "x", 200), static_cast<mevHRESULT>(0x80004005u));
  EXPECT_THAT(completions_, IsEmpty());
  EXPECT_THAT(logged(2, "http, handle:" + ptr(reinterpret_cast<void*>(0xdead)) + ", pcontext:0 "),
              SizeIs(1));
  // The stray answer must leave the real session registered; this also ends it.
  EXPECT_TRUE(cancel_http_request(s));
}

TEST_F(SessionTest, CallbackCanKeepItsSession) {
  session_context* s =
      post("q", "", recorder([](session_context* in) { set_auto_delete(in, false); }));
  http().fire(http().last_handle(), 0, "one", 200);
  // Without the closing call the handle stays tied to the session, which is why the second answer
  // on it below is still delivered.
  EXPECT_THAT(http().slots(), ::testing::Not(::testing::Contains("client.8")));
  EXPECT_EQ(get_http_code(s), 200u);
  // A later answer replaces the chunk.
  http().fire(http().last_handle(), 0, "second", 201);
  int length = 0;
  // Building the string from a bare pointer relies on the zero that follows the body in the chunk.
  EXPECT_EQ(std::string(static_cast<char*>(get_response_data(s, length))), "second");
  EXPECT_EQ(length, 6 + 31);
  EXPECT_TRUE(cancel_http_request(s));
  EXPECT_FALSE(cancel_http_request(s));
  EXPECT_THAT(logged(3, "pcontext not found! has been detached? " + ptr(s)), SizeIs(1));
  // Both cancels log this line, the failed one too; only the second adds the "not found" line.
  EXPECT_THAT(logged(5, "cancel request:" + ptr(s)), SizeIs(2));
}

TEST_F(SessionTest, CallbackThatCancelsItsOwnSessionIsSafe) {
  session_context* s = post("q", "", recorder([](session_context* in) {
                              EXPECT_TRUE(cancel_http_request(in));
                              // The answer carried 200, but the accessor looks the session up
                              // first and gives 0 for one that is cancelled, even inside its own
                              // callback.
                              EXPECT_EQ(get_http_code(in), 0u);  // no longer alive
                            }));
  http().fire(http().last_handle(), 0, "x", 200);
  ASSERT_THAT(completions_, SizeIs(1));
  EXPECT_EQ(http().slots().back(), "client.8");
  // Must come before the cancel below, which is itself a failed lookup and would log this very
  // line.
  EXPECT_THAT(logged(3, "pcontext not found!"), IsEmpty());
  EXPECT_FALSE(cancel_http_request(s));
}

TEST_F(SessionTest, CallbackThatResendsIsClosedWithItsNewHandle) {
  session_context* s = post("q", "", recorder([](session_context* in) { reinvoke(in); }));
  const mevHANDLE first = http().last_handle();
  http().fire(first, 0, "x", 200);
  const mevHANDLE second = http().last_handle();
  // If both handles were equal, the check on the closing call could not tell which one was closed.
  ASSERT_NE(first, second);
  const auto calls = http().calls();
  EXPECT_EQ(calls.back().slot, "client.8");
  EXPECT_EQ(calls.back().handle, second);
  // The session ends after its callback even though the resend has not been answered.
  EXPECT_FALSE(cancel_http_request(s));
}

TEST_F(SessionTest, ReinvokeSendsAgainAndTheStaleAnswerFindsNoSession) {
  session_context* s = post("q");
  const mevHANDLE first = http().last_handle();
  // Clears the calls of the first send, so that slots() below lists the resend alone.
  http().reset();
  EXPECT_TRUE(reinvoke(s));
  // A resend leaves the state at 0, whereas a first send leaves it at 2.
  EXPECT_EQ(get_http_state(s), 0u);
  EXPECT_THAT(http().slots(), ElementsAre("client.0", "body.5", "body.7", "client.4"));
  const mevHANDLE second = http().last_handle();
  // The resend ties the session to its new handle, so the old one no longer leads to any session
  // and the callback does not run.
  EXPECT_EQ(http().fire(first, 0, "old", 200), static_cast<mevHRESULT>(0x80004005u));
  EXPECT_THAT(completions_, IsEmpty());
  EXPECT_EQ(http().fire(second, 0, "new", 200), 0);
  ASSERT_THAT(completions_, SizeIs(1));
  // The second answer ended the session, so the pointer now fails the validity check.
  EXPECT_FALSE(reinvoke(s));
  EXPECT_THAT(logged(2, "http, reinvoke, invalid session!! "), SizeIs(1));
}

}  // namespace
