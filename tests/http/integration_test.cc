// Sessions through the real HTTP component against the test server program's servers.
#include <gmock/gmock.h>
#include <mevhttp/mevhttp.h>

#include <optional>
#include <thread>
#include <vector>

#include "http/integration_fixture.h"
#include "support/environment.h"

namespace testing_http {
namespace {

using ::testing::HasSubstr;

// 5 x 1,048,576 = 5,242,880 bytes, well over the 1 MiB limit that the body limit test sets.
constexpr std::size_t kBigSize = 5u << 20;  // the plain server's /big

class Integration : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running. The log is one instance shared by the
  // whole process, so it is emptied for logged() to find only this test's lines.
  void SetUp() override {
    ASSERT_TRUE(servers().ok()) << "no test servers: MEVHELP_TEST_SERVERS names no endpoints file";
    fakes::OrbLog::instance().reset();
  }
  // True from the first matching line on; it does not tell how many there are.
  static bool logged(const std::string& text) {
    return !fakes::OrbLog::instance().lines_containing(text).empty();
  }
};

// One request and the answer expected for it. The /echo answers read method|content type|X-Test
// value|body, so a header that was not sent leaves its field empty.
struct ExchangeCase {
  const char* name;
  const char* path;
  http_method_t method;
  const char* headers;
  const char* body;
  unsigned long code;
  const char* answer;
  // Makes a failing case print its name instead of the raw bytes of the struct.
  friend std::ostream& operator<<(std::ostream& out, const ExchangeCase& c) {
    return out << c.name;
  }
};

class Exchange : public Integration, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(Exchange, CallbackGetsTheServersAnswer) {
  const ExchangeCase c = GetParam();
  Outcome o;
  ASSERT_NE(send(servers().url("plain", c.path), o, c.method, c.headers, c.body), nullptr);
  ASSERT_TRUE(pump_until_called(o));
  EXPECT_EQ(o.calls.load(), 1);
  EXPECT_EQ(o.error, 0u);
  EXPECT_EQ(o.code, c.code);
  // State 7 goes with any complete answer, a 404 or 500 included; the Failure cases expect 2.
  EXPECT_EQ(o.state, 7u);
  EXPECT_EQ(o.body, c.answer);
  // The reported length counts 31 zero bytes behind the body: "status 404" has 10 characters, so
  // 41 is expected.
  EXPECT_EQ(o.length, static_cast<int>(std::string(c.answer).size()) + 31);
  EXPECT_TRUE(o.body_is_the_data);
  EXPECT_TRUE(o.trailing_zeros);
}

// Headers given by the caller replace the default ones: get_own_headers comes back with no content
// type, and put without the charset part. Both CRLF and a bare LF separate headers, as
// get_own_headers and post_own_headers show.
INSTANTIATE_TEST_SUITE_P(
    Cases, Exchange,
    ::testing::Values(
        ExchangeCase{"get_default_headers", "/echo", HTTP_METHOD_GET, "", "", 200,
                     "GET|application/x-www-form-urlencoded;charset:utf-8||"},
        ExchangeCase{"get_own_headers", "/echo", HTTP_METHOD_GET, "X-Test: one\r\nAccept: */*", "",
                     200, "GET||one|"},
        ExchangeCase{"post_default_headers", "/echo", HTTP_METHOD_POST, "", "a=1&b=2", 200,
                     "POST|application/x-www-form-urlencoded;charset:utf-8||a=1&b=2"},
        ExchangeCase{"post_own_headers", "/echo", HTTP_METHOD_POST,
                     "Content-Type: text/xml\nX-Test: two", "<a/>", 200, "POST|text/xml|two|<a/>"},
        ExchangeCase{"put", "/echo", HTTP_METHOD_PUT, "X-Test: p", "data", 200,
                     "PUT|application/x-www-form-urlencoded|p|data"},
        ExchangeCase{"not_found", "/status/404", HTTP_METHOD_GET, "", "", 404, "status 404"},
        ExchangeCase{"server_error", "/status/500", HTTP_METHOD_GET, "", "", 500, "status 500"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Integration, FiveMebibyteBodyArrivesWhole) {
  Outcome o;
  send(servers().url("plain", "/big"), o);
  ASSERT_TRUE(pump_until_called(o));
  EXPECT_EQ(o.code, 200u);
  // Fatal on purpose: the size must be right before the byte pattern says anything about the whole
  // body.
  ASSERT_EQ(o.body.size(), kBigSize);
  EXPECT_EQ(o.length, static_cast<int>(kBigSize) + 31);
  bool same = true;
  // Byte i must be the letter i % 26 of the alphabet, so byte 27 is 'b'. The loop stops at the
  // first mismatch, which reports one failure rather than millions.
  for (std::size_t i = 0; i < o.body.size() && same; ++i)
    same = o.body[i] == static_cast<char>('a' + i % 26);
  EXPECT_TRUE(same);
  EXPECT_TRUE(o.trailing_zeros);
}

TEST_F(Integration, BodyOverTheLimitEndsWithAnErrorAndNoBody) {
  // The limit belongs to the component, not to a session, so it also holds for later tests until
  // it is set back.
  mevhttp::set_body_limit(1u << 20);
  Outcome o;
  send(servers().url("plain", "/big"), o);
  const bool called = pump_until_called(o);
  mevhttp::set_body_limit(std::size_t{256} << 20);
  // Asserted only after the limit is back at 256 MiB, since a failed ASSERT returns at once and
  // would leave 1 MiB in force.
  ASSERT_TRUE(called);
  EXPECT_EQ(o.error, 23u);  // CURLE_WRITE_ERROR
  EXPECT_EQ(o.length, 0);
}

// One server that misbehaves in a fixed way, and the error numbers accepted for it. More than one
// is listed where the same break may show up differently.
struct FailureCase {
  const char* name;
  const char* server;
  std::vector<unsigned long> errors;  // any of these
  friend std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }
};

class Failure : public Integration, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, CallbackRunsOnceWithTheErrorAndNoBody) {
  const FailureCase c = GetParam();
  // The stall guard is the 120-unit connection time-out; a unit of 5 ms makes it 0.6 s.
  mevhttp::set_timeout_unit(std::chrono::milliseconds(5));
  Outcome o;
  ASSERT_NE(send(servers().url(c.server, "/x"), o), nullptr);
  // With the usual unit of 1000 ms the guard would take 120 s, far past the 20 s that this call
  // waits, and the stall cases could not pass.
  const bool called = pump_until_called(o);
  // Set back before the first assertion, so that a failure does not leave later tests with
  // time-outs 200 times shorter.
  mevhttp::set_timeout_unit(std::chrono::milliseconds(1000));
  ASSERT_TRUE(called);
  EXPECT_EQ(o.calls.load(), 1);
  EXPECT_THAT(c.errors, ::testing::Contains(o.error));
  EXPECT_EQ(o.length, 0);
  EXPECT_EQ(o.state, 2u);
  // The 1 is the context that send() hands to invoke2 along with the callback.
  EXPECT_TRUE(logged("user-context:1, buf:0, len:0"));
}

// A body cut short by a close in good order is libcurl's 18 (partial file); WinHTTP cannot tell
// such a close from a reset, and the component reports both as the reset's 56 there.
#if defined(_WIN32)
constexpr unsigned long kCutShort = 56;
#else
constexpr unsigned long kCutShort = 18;
#endif

// The numbers are libcurl's: 7 could not connect, 18 partial file, 28 timed out, 52 empty reply,
// 56 receive failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, Failure,
    ::testing::Values(FailureCase{"refused", "refused", {7}},
                      FailureCase{"reset", "reset", {52, 56}}, FailureCase{"silent", "stall", {28}},
                      FailureCase{"stall_after_headers", "stall_after_headers", {28}},
                      FailureCase{"reset_mid_body", "reset_mid_body", {18, 56}},
                      FailureCase{"cut_short", "cut_short", {kCutShort}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Integration, InvokeFromAnotherThreadIsHandedToTheMainLoop) {
  const std::string url = servers().url("plain", "/echo");
  Outcome warm;
  // Without this first request the thread below would be the first to invoke, and nothing would be
  // handed over.
  send(url, warm);  // this thread is the main thread
  ASSERT_TRUE(pump_until_called(warm));
  Outcome o;
  session_context* s = nullptr;
  // The join comes before s is read, so the two threads do not race for it. The session is
  // returned although this thread's loop has not run since.
  std::thread([&] { s = send(url, o); }).join();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(logged("http, invoke2() from other thread. deliver to main thread"));
  ASSERT_TRUE(pump_until_called(o));
  EXPECT_EQ(o.code, 200u);
  EXPECT_EQ(o.body, "GET|application/x-www-form-urlencoded;charset:utf-8||");
}

// The delayed request is still open when its session is sent again with another URL, so two
// answers come for one session and only the second request's may reach the callback.
TEST_F(Integration, ReinvokedSessionTakesTheNewAnswerAndTheStaleOneFindsNoSession) {
  Outcome o;
  session_context* s = send(servers().url("plain", "/delay/1500"), o);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(set_url(s, TX::CStringT(servers().url("plain", "/echo"))));
  ASSERT_TRUE(reinvoke(s));
  ASSERT_TRUE(pump_until_called(o));
  EXPECT_EQ(o.body, "GET|application/x-www-form-urlencoded;charset:utf-8||");
  // Waits for the stale answer to be logged without a session. Checked earlier, the count of 1
  // would prove nothing, as that answer could still be on its way.
  EXPECT_TRUE(pump_until([] { return logged(", pcontext:0 "); }));
  EXPECT_EQ(o.calls.load(), 1);
}

TEST_F(Integration, CancelWhileTheAnswerIsOnItsWayRunsNoCallback) {
  Outcome o;
  session_context* s = send(servers().url("plain", "/delay/1500"), o);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(cancel_http_request(s));
  // The request's end must have been handled before the count is read, or 0 calls would only mean
  // that nothing had come yet.
  EXPECT_TRUE(pump_until([] { return logged(", pcontext:0 "); }));
  EXPECT_EQ(o.calls.load(), 0);
}

// Error 60 is libcurl's failed check of the peer's certificate. The last case names the right CA,
// so only the host name can make it fail, and code 0 shows that no HTTP answer was taken.
TEST_F(Integration, HttpsTrustsOnlyTheCaNamedBySslCertFileAndChecksTheName) {
  struct Case {
    const char* name;
    const char* server;
    std::string ca;
    unsigned long error;
    unsigned long code;
  } cases[] = {{"trusted", "tls", servers().file("ca"), 0, 200},
               {"untrusted", "tls", servers().file("other_ca"), 60, 0},
               {"wrong_name", "tls_wrong_host", servers().file("ca"), 60, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the send of each pass, so one process goes through different CA files in turn.
    test_env::ScopedVariable ca_file("SSL_CERT_FILE", c.ca);
    Outcome o;
    ASSERT_NE(send(servers().tls_url(c.server, "/echo"), o), nullptr);
    ASSERT_TRUE(pump_until_called(o));
    EXPECT_EQ(o.error, c.error);
    EXPECT_EQ(o.code, c.code);
    if (c.error == 0) {
      EXPECT_THAT(o.body, HasSubstr("GET|"));
    }
  }
}

}  // namespace
}  // namespace testing_http
