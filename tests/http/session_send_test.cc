// Sending: the component slots invoke2 calls, in order, and what it hands over.
#include <gmock/gmock.h>
#include <tidepump/tidepump.h>

#include <thread>

#include "http/session_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

struct SendCase {
  const char* name;
  const char* headers;
  http_method_t method;
  bool timeout;
  const char* sent_headers;
  const char* sent_method;
  friend std::ostream& operator<<(std::ostream& out, const SendCase& c) { return out << c.name; }
};

class Send : public SessionTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(Send, CallsSlotsInOrderWithTheSessionsInputs) {
  const SendCase c = GetParam();
  const std::string body = "a=1&b=2";
  session_context* s = invoke2("http://127.0.0.1:1/path", c.headers, body.data(), body.size(), 0,
                               recorder(), 5, c.method, 999, c.timeout);
  ASSERT_NE(s, nullptr);
  const auto calls = http().calls();
  std::vector<std::string> expected = {"client.0", "body.5", "body.7", "client.4"};
  // The timeout is set on the handle that client.4 returns, so its slot can only come after that
  // call.
  if (c.timeout) expected.push_back("client.5");
  EXPECT_EQ(http().slots(), expected);
  EXPECT_EQ(calls[1].value, 0u);  // body slot 5 with 0
  EXPECT_EQ(calls[2].data, body);
  EXPECT_EQ(calls[3].url, "http://127.0.0.1:1/path");
  EXPECT_EQ(calls[3].method, c.sent_method);
  EXPECT_EQ(calls[3].headers, c.sent_headers);
  // The body reaches the component twice, through body.7 and again as an argument of client.4.
  EXPECT_EQ(calls[3].data, body);
  if (c.timeout) {
    EXPECT_EQ(calls[4].handle, calls[3].handle);
    EXPECT_EQ(calls[4].option, 317u);
    // The value is the library's own 120; the 999 passed to invoke2 does not turn up here.
    EXPECT_EQ(calls[4].value, 120u);
    EXPECT_THAT(logged(5, "set connection timeout to 120"), SizeIs(1));
  }
  EXPECT_EQ(get_http_state(s), 2u);
  EXPECT_THAT(logged(5, "http, handle:" + ptr(reinterpret_cast<void*>(calls[3].handle)) +
                            ", session:" + ptr(s) + " added"),
              SizeIs(1));
  EXPECT_TRUE(cancel_http_request(s));
}

// Empty headers are replaced by a form Content-Type, while a caller's own headers go out unchanged
// with nothing added. The last case also shows that the method's text has hyphens where the
// enumerator has underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Send,
    ::testing::Values(SendCase{"default_headers", "", HTTP_METHOD_POST, false,
                               "Content-Type: application/x-www-form-urlencoded;charset:utf-8",
                               "POST"},
                      SendCase{"own_headers", "Accept: text/xml\r\nX-A: 1", HTTP_METHOD_GET, false,
                               "Accept: text/xml\r\nX-A: 1", "GET"},
                      SendCase{"connect_timeout", "X: y", HTTP_METHOD_X_MS_ENUMATTS, true, "X: y",
                               "X-MS-ENUMATTS"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, SendKeepsACopyOfTheBodyWithATrailingZero) {
  // The explicit length 5 keeps the inner zero; without it the string would stop at "ab".
  const std::string body("ab\0cd", 5);
  session_context* s = post(body);
  unsigned long size = 99;
  const char* kept = static_cast<const char*>(get_post_data(s, size));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(size, 5u);
  // Reads six bytes although the size is 5: the added zero lies just past the reported size.
  EXPECT_EQ(std::string(kept, 6), std::string("ab\0cd\0", 6));
  cancel_http_request(s);
}

struct TicketCase {
  std::string body;
  bool kept;
  friend std::ostream& operator<<(std::ostream& out, const TicketCase& c) {
    return out << c.body.size() << " bytes";
  }
};

class TicketBody : public SessionTest, public ::testing::WithParamInterface<TicketCase> {};

TEST_P(TicketBody, IsWipedOnceSentWhenLongerThan41Bytes) {
  const TicketCase c = GetParam();
  session_context* s = post(c.body);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(http().calls()[3].data, c.body);  // the component got it whole
  // Starts at 99 so that the 0 expected for a wiped body proves that get_post_data wrote it.
  unsigned long size = 99;
  void* kept = get_post_data(s, size);
  if (c.kept) {
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(kept), size), c.body);
  } else {
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(size, 0u);
  }
  cancel_http_request(s);
}

// This text has 40 characters, so one more makes 41 and the body is kept, while two make 42 and it
// is wiped. The "x=1&" case shows that the text need not stand at the start, and the 60 letters q
// that length alone wipes nothing.
const std::string kTicket = "cmd=execute&task=GrantSessionTicket&xml=";
INSTANTIATE_TEST_SUITE_P(Cases, TicketBody,
                         ::testing::Values(TicketCase{kTicket + "<", true},    // 41
                                           TicketCase{kTicket + "<a", false},  // 42
                                           TicketCase{"x=1&" + kTicket + "<a/>", false},
                                           TicketCase{std::string(60, 'q'), true}));

// The flags client, body and handle say what the component hands out; false makes that step fail.
// The two empty_ flags blank an argument of invoke2 instead.
struct FailCase {
  const char* name;
  bool client, body, handle, empty_proc, empty_url;
  unsigned long flags;
  const char* message;  // logged at orblogger level 2; empty: none
  bool reaches_slot4;
  friend std::ostream& operator<<(std::ostream& out, const FailCase& c) { return out << c.name; }
};

class InvokeFails : public SessionTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(InvokeFails, ReturnsNullWithItsLogLine) {
  const FailCase c = GetParam();
  http().give_client = c.client;
  http().give_body = c.body;
  http().give_handle = c.handle;
  session_context* s =
      invoke2(c.empty_url ? "" : "http://127.0.0.1:1/", "", "x", 1, c.flags,
              c.empty_proc ? http_complete_proc_t() : recorder(), 1, HTTP_METHOD_GET, 0, true);
  EXPECT_EQ(s, nullptr);
  // With an empty message the log is not looked at.
  if (*c.message) {
    EXPECT_THAT(logged(2, c.message), SizeIs(1));
  }
  const auto slots = http().slots();
  EXPECT_EQ(std::count(slots.begin(), slots.end(), "client.4"), c.reaches_slot4 ? 1 : 0);
  // The timeout argument is true in every case, so client.5 would show up if a failed invoke went
  // on past its missing handle.
  EXPECT_EQ(std::count(slots.begin(), slots.end(), "client.5"), 0);
}

// Bit 16 alone makes invoke2 return null before sending, also when mixed with other bits (16 | 1 |
// 32 = 49). A missing client and a missing body object give the same log line. Only no_handle gets
// as far as client.4, since the handle is that call's result.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvokeFails,
    ::testing::Values(
        FailCase{"empty_proc", true, true, true, true, false, 0, "http, proc is null!", false},
        FailCase{"empty_url", true, true, true, false, true, 0, "url is empty!", false},
        FailCase{"build_only", true, true, true, true, false, 16, "", false},
        FailCase{"build_only_other_bits", true, true, true, false, false, 16 | 1 | 32, "", false},
        FailCase{"no_client", false, true, true, false, false, 0,
                 "http, mevIHttpBody is null. http invoke failed!", false},
        FailCase{"no_body", true, false, true, false, false, 0,
                 "http, mevIHttpBody is null. http invoke failed!", false},
        FailCase{"no_handle", true, true, false, false, false, 0, "http, invoke2", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadBodyCase {
  const char* name;
  bool null_data;
  unsigned long size;
  const char* message;
  friend std::ostream& operator<<(std::ostream& out, const BadBodyCase& c) { return out << c.name; }
};

class BadBody : public SessionTest, public ::testing::WithParamInterface<BadBodyCase> {};

TEST_P(BadBody, IsRefusedWithALineAndNothingIsSent) {
  const BadBodyCase c = GetParam();
  // Has 8 bytes, far fewer than the over_32_bits case claims, so that size has to be refused
  // before the data is read.
  const char data[8] = "1234567";
  session_context* s = invoke2("http://127.0.0.1:1/", "", c.null_data ? nullptr : data, c.size, 0,
                               recorder(), 1, HTTP_METHOD_POST, 0, false);
  EXPECT_EQ(s, nullptr);
  EXPECT_THAT(logged(2, c.message + std::to_string(c.size)), SizeIs(1));
  EXPECT_THAT(http().slots(), IsEmpty());
}

// Is 0 where unsigned long has 32 bits, as on Windows, since the size cannot be expressed there;
// the case list below then leaves the case out.
const unsigned long kOver32Bits = sizeof(unsigned long) > 4
                                      ? static_cast<unsigned long>(0x100000005ull)
                                      : 0;
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBody, ::testing::ValuesIn([] {
      std::vector<BadBodyCase> cases = {
          {"null_with_size", true, 5, "http, post data is null, size:"},
          {"null_with_the_largest_size", true, 0xffffffffu, "http, post data is null, size:"}};
      // Where unsigned long has more than 32 bits: once cut to its low bits, 5 bytes were sent.
      if (kOver32Bits != 0)
        cases.push_back({"over_32_bits", false, kOver32Bits, "http, post size too large:"});
      return cases;
    }()),
    [](const auto& info) { return std::string(info.param.name); });

// A null pointer is refused only together with a non-zero size; with size 0 it counts as an empty
// body.
TEST_F(SessionTest, NullBodyWithSizeZeroSendsAnEmptyBody) {
  session_context* s =
      invoke2("http://127.0.0.1:1/", "", nullptr, 0, 0, recorder(), 1, HTTP_METHOD_GET, 0, false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(http().calls()[3].data, "");
  EXPECT_TRUE(cancel_http_request(s));
}

TEST_F(SessionTest, SessionLayerLinesCarryTheFileHttputilx) {
  http().during_send = [] {};
  session_context* s = post("q");
  // A resend whose session is cancelled while it is being sent reports an assertion.
  http().during_send = [s] { cancel_http_request(s); };
  // Still returns true: losing the session in the middle of the send shows up in the log, not in
  // the result.
  EXPECT_TRUE(reinvoke(s));
  const auto lines = log().lines();
  ASSERT_FALSE(lines.empty());
  for (const fakes::OrbLine& l : lines) EXPECT_EQ(l.file, "httputilx") << l.message;
  const auto asserts = log().lines_containing("@assert: ");
  ASSERT_THAT(asserts, SizeIs(1));
  EXPECT_THAT(asserts[0].message, ::testing::StartsWith("@assert: httputilx("));
  EXPECT_THAT(asserts[0].message,
              ::testing::EndsWith("):  session_context::_invoke, ASSERT(get_http_session_mgr()"
                                  ".is_session_valid(this)) failed!"));
}

// The cast lets a number without a table entry reach invoke2, which must turn it down before
// touching any slot.
TEST_F(SessionTest, InvokeRefusesAMethodOutsideTheTable) {
  EXPECT_EQ(invoke2("http://127.0.0.1:1/", "", "", 0, 0, recorder(), 1,
                    static_cast<http_method_t>(25), 0, false),
            nullptr);
  EXPECT_THAT(logged(2, "http, invalid method"), SizeIs(1));
  EXPECT_THAT(http().slots(), IsEmpty());
}

TEST_F(SessionTest, InvokeFromAnotherThreadIsSentByTheMainLoop) {
  cancel_http_request(post("warm-up"));  // makes this thread the main thread
  // Drops the calls and log lines of the warm-up, which would otherwise spoil the empty slot list
  // expected below.
  http().reset();
  log().reset();
  session_context* s = nullptr;
  // Joining first makes sure that s is written and the hand-over queued before this thread checks
  // either.
  std::thread([&] { s = post("from elsewhere"); }).join();
  ASSERT_NE(s, nullptr);
  EXPECT_THAT(logged(4, "http, invoke2() from other thread. deliver to main thread"), SizeIs(1));
  EXPECT_THAT(http().slots(), IsEmpty());  // not sent yet, but registered already
  // The state already reads 2 while the request is still queued, so 2 does not prove that the
  // component was called.
  EXPECT_EQ(get_http_state(s), 2u);
  EXPECT_EQ(get_url(s), "http://127.0.0.1:1/x");
  // Runs exactly one queued item, the hand-over, and with it the four slots of a normal send.
  EXPECT_EQ(tidepump::run_pending(), 1u);
  EXPECT_THAT(http().slots(), ElementsAre("client.0", "body.5", "body.7", "client.4"));
  EXPECT_EQ(get_http_state(s), 2u);
  EXPECT_TRUE(cancel_http_request(s));
}

TEST_F(SessionTest, HandedOverSessionThatFailsToStartIsDestroyed) {
  cancel_http_request(post("warm-up"));
  // Set after the warm-up, which needs a handle to start normally.
  http().give_handle = false;
  session_context* s = nullptr;
  std::thread([&] { s = post("x"); }).join();
  // The other thread gets a pointer because the failure comes later, in the main loop; the same
  // failure on the main thread makes invoke2 return null. After run_pending the pointer is dead
  // and may only be looked up.
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(tidepump::run_pending(), 1u);
  EXPECT_THAT(logged(2, "http, invoke2"), SizeIs(1));
  EXPECT_FALSE(cancel_http_request(s));  // never registered; ASan sees no leak
}

}  // namespace
