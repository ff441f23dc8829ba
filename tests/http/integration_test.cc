// Sessions through the real HTTP component against servers on 127.0.0.1.
#include <gmock/gmock.h>
#include <mevhttp/mevhttp.h>

#include <cstdlib>
#include <thread>

#include "http/integration_fixture.h"
#include "support/test_servers.h"

namespace testing_http {
namespace {

using ::testing::HasSubstr;

class Integration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new TestServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { fakes::OrbLog::instance().reset(); }
  static bool logged(const std::string& text) {
    return !fakes::OrbLog::instance().lines_containing(text).empty();
  }
  static TestServer* server_;
};
TestServer* Integration::server_ = nullptr;

struct ExchangeCase {
  const char* name;
  const char* path;
  http_method_t method;
  const char* headers;
  const char* body;
  unsigned long code;
  const char* answer;
  friend std::ostream& operator<<(std::ostream& out, const ExchangeCase& c) {
    return out << c.name;
  }
};

class Exchange : public Integration, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(Exchange, CallbackGetsTheServersAnswer) {
  const ExchangeCase c = GetParam();
  Outcome o;
  ASSERT_NE(send(server_->url(c.path), o, c.method, c.headers, c.body), nullptr);
  ASSERT_TRUE(pump_until_called(o));
  EXPECT_EQ(o.calls.load(), 1);
  EXPECT_EQ(o.error, 0u);
  EXPECT_EQ(o.code, c.code);
  EXPECT_EQ(o.state, 7u);
  EXPECT_EQ(o.body, c.answer);
  EXPECT_EQ(o.length, static_cast<int>(std::string(c.answer).size()) + 31);
  EXPECT_TRUE(o.body_is_the_data);
  EXPECT_TRUE(o.trailing_zeros);
}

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
  send(server_->url("/big"), o);
  ASSERT_TRUE(pump_until_called(o));
  EXPECT_EQ(o.code, 200u);
  ASSERT_EQ(o.body.size(), TestServer::kBigSize);
  EXPECT_EQ(o.length, static_cast<int>(TestServer::kBigSize) + 31);
  bool same = true;
  for (std::size_t i = 0; i < o.body.size() && same; ++i)
    same = o.body[i] == static_cast<char>('a' + i % 26);
  EXPECT_TRUE(same);
  EXPECT_TRUE(o.trailing_zeros);
}

TEST_F(Integration, BodyOverTheLimitEndsWithAnErrorAndNoBody) {
  mevhttp::set_body_limit(1u << 20);
  Outcome o;
  send(server_->url("/big"), o);
  const bool called = pump_until_called(o);
  mevhttp::set_body_limit(std::size_t{256} << 20);
  ASSERT_TRUE(called);
  EXPECT_EQ(o.error, 23u);  // CURLE_WRITE_ERROR
  EXPECT_EQ(o.length, 0);
}

struct FailureCase {
  const char* name;
  RawServer::Mode mode;  // unused for refused
  bool refused;
  std::vector<unsigned long> errors;  // any of these
  friend std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }
};

class Failure : public Integration, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, CallbackRunsOnceWithTheErrorAndNoBody) {
  const FailureCase c = GetParam();
  // The stall guard is the 120-unit connection time-out; a unit of 5 ms makes it 0.6 s.
  mevhttp::set_timeout_unit(std::chrono::milliseconds(5));
  std::unique_ptr<RawServer> hostile;
  std::string url;
  if (c.refused) {
    url = "http://127.0.0.1:" + std::to_string(refused_port()) + "/x";
  } else {
    hostile = std::make_unique<RawServer>(c.mode);
    url = hostile->url();
  }
  Outcome o;
  ASSERT_NE(send(url, o), nullptr);
  const bool called = pump_until_called(o);
  mevhttp::set_timeout_unit(std::chrono::milliseconds(1000));
  ASSERT_TRUE(called);
  EXPECT_EQ(o.calls.load(), 1);
  EXPECT_THAT(c.errors, ::testing::Contains(o.error));
  EXPECT_EQ(o.length, 0);
  EXPECT_EQ(o.state, 2u);
  EXPECT_TRUE(logged("user-context:1, buf:0, len:0"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failure,
    ::testing::Values(FailureCase{"refused", RawServer::kReset, true, {7}},
                      FailureCase{"reset", RawServer::kReset, false, {52, 56}},
                      FailureCase{"silent", RawServer::kStall, false, {28}},
                      FailureCase{
                          "stall_after_headers", RawServer::kStallAfterHeaders, false, {28}},
                      FailureCase{"reset_mid_body", RawServer::kResetMidBody, false, {18, 56}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Integration, InvokeFromAnotherThreadIsHandedToTheMainLoop) {
  Outcome warm;
  send(server_->url("/echo"), warm);  // this thread is the main thread
  ASSERT_TRUE(pump_until_called(warm));
  Outcome o;
  session_context* s = nullptr;
  std::thread([&] { s = send(server_->url("/echo"), o); }).join();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(logged("http, invoke2() from other thread. deliver to main thread"));
  ASSERT_TRUE(pump_until_called(o));
  EXPECT_EQ(o.code, 200u);
  EXPECT_EQ(o.body, "GET|application/x-www-form-urlencoded;charset:utf-8||");
}

TEST_F(Integration, ReinvokedSessionTakesTheNewAnswerAndTheStaleOneFindsNoSession) {
  Outcome o;
  session_context* s = send(server_->url("/gate"), o);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(set_url(s, TX::CStringT(server_->url("/echo"))));
  ASSERT_TRUE(reinvoke(s));
  ASSERT_TRUE(pump_until_called(o));
  EXPECT_EQ(o.body, "GET|application/x-www-form-urlencoded;charset:utf-8||");
  server_->release_gate();
  EXPECT_TRUE(pump_until([] { return logged(", pcontext:0 "); }));
  EXPECT_EQ(o.calls.load(), 1);
}

TEST_F(Integration, CancelWhileTheAnswerIsOnItsWayRunsNoCallback) {
  TestServer gated;
  Outcome o;
  session_context* s = send(gated.url("/gate"), o);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(cancel_http_request(s));
  gated.release_gate();
  EXPECT_TRUE(pump_until([] { return logged(", pcontext:0 "); }));
  EXPECT_EQ(o.calls.load(), 0);
}

class Tls : public Integration {
 protected:
  void SetUp() override {
    Integration::SetUp();
    if (!pki_.ok()) GTEST_SKIP() << "the openssl command could not make the test certificates";
  }
  void TearDown() override { unsetenv("SSL_CERT_FILE"); }
  TestPki pki_;
};

TEST_F(Tls, TrustsOnlyTheCaNamedBySslCertFileAndChecksTheHost) {
  TestServer good(pki_.server_cert(), pki_.server_key());
  TestServer wrong(pki_.wrong_host_cert(), pki_.wrong_host_key());
  struct Case {
    const char* name;
    TestServer* server;
    std::string ca;
    unsigned long error;
    unsigned long code;
  } cases[] = {{"trusted", &good, pki_.ca_file(), 0, 200},
               {"untrusted", &good, pki_.other_ca_file(), 60, 0},
               {"other_host", &wrong, pki_.ca_file(), 60, 0}};
  for (const Case& c : cases) {
    setenv("SSL_CERT_FILE", c.ca.c_str(), 1);
    Outcome o;
    ASSERT_NE(send(c.server->url("/echo"), o), nullptr) << c.name;
    ASSERT_TRUE(pump_until_called(o)) << c.name;
    EXPECT_EQ(o.error, c.error) << c.name;
    EXPECT_EQ(o.code, c.code) << c.name;
    if (c.error == 0) {
      EXPECT_THAT(o.body, HasSubstr("GET|")) << c.name;
    }
  }
}

}  // namespace
}  // namespace testing_http
