// The HTTP component's own promises, against the test server program: what each kind of
// answer and failure looks like to the host, TLS against the caller's CAs, closing, and many
// requests at once. The same table of cases runs on every system.
#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "siblings/mevhttp/component_client.h"
#include "support/environment.h"
#include "support/server_endpoints.h"
#include "support/temp_folder.h"

namespace testing_http {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

constexpr std::size_t kBigSize = 5u << 20;  // the plain server's /big

class Component : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(servers().ok()) << "no test servers: MEVHELP_TEST_SERVERS names no endpoints file";
    ASSERT_TRUE(http_.ok());
    mevhttp::set_timeout_unit(10ms);  // option 317's 120 "seconds" last 1.2 s
  }
  static const ServerEndpoints& servers() { return ServerEndpoints::get(); }
  ComponentClient http_;
};

struct Exchange {
  const char* name;
  const char* method;
  std::string path, headers, body;
  std::uint32_t status;
  std::string answer;  // empty: the answer has no body
};

TEST_F(Component, EachAnswerArrivesWithItsStatusAndBody) {
  const Exchange cases[] = {
      {"get", "GET", "/echo", "", "", 200, "GET|||"},
      {"post", "POST", "/echo", "Content-Type: text/plain\r\nX-Test: x", "payload", 200,
       "POST|text/plain|x|payload"},
      {"post_default_type", "POST", "/echo", "X-Test: lf\n", "a=1", 200,
       "POST|application/x-www-form-urlencoded|lf|a=1"},
      {"put", "PUT", "/echo", "", "p", 200, "PUT|application/x-www-form-urlencoded||p"},
      {"delete", "DELETE", "/echo", "", "", 200, "DELETE|||"},
      {"head", "HEAD", "/echo", "", "", 200, ""},
      {"not_found", "GET", "/status/404", "", "", 404, "status 404"},
      {"server_error", "GET", "/status/500", "", "", 500, "status 500"},
  };
  for (const Exchange& c : cases) {
    SCOPED_TRACE(c.name);
    const mevHANDLE h = http_.send(servers().url("plain", c.path), c.method, c.headers, c.body);
    ASSERT_NE(h, 0u);
    const Answer a = http_.wait(h);
    EXPECT_EQ(a.events, 1);
    EXPECT_EQ(a.error, 0u);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.has_body, !c.answer.empty());
    EXPECT_EQ(a.body, c.answer);
  }
}

struct Failure {
  const char* name;
  const char* server;
  std::set<std::uint32_t> errors;  // any of these
  bool with_timeout;               // option 317 set
};

TEST_F(Component, EachFailureEndsInOneAnswerWithItsErrorAndNoBody) {
  // A body cut short by a close in good order is libcurl's 18 (partial file); WinHTTP cannot
  // tell such a close from a reset, and reports both as the reset's 56.
#if defined(_WIN32)
  constexpr std::uint32_t kCutShort = 56;
#else
  constexpr std::uint32_t kCutShort = 18;
#endif
  const Failure cases[] = {
      {"refused", "refused", {7}, false},
      // A reset that races the request's end may show as an empty reply (52).
      {"reset_before_answer", "reset", {52, 56}, false},
      {"reset_mid_body", "reset_mid_body", {56}, false},
      {"cut_short", "cut_short", {kCutShort}, false},
      {"stall_past_timeout", "stall", {28}, true},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    const auto started = std::chrono::steady_clock::now();
    const mevHANDLE h = http_.send(servers().url(c.server, "/x"));
    ASSERT_NE(h, 0u);
    if (c.with_timeout) {
      EXPECT_EQ(http_.client().SetOption(h, mevhttp::kOptionConnectTimeout, 120), mevS_OK);
    }
    const Answer a = http_.wait(h);
    EXPECT_EQ(a.events, 1);
    EXPECT_TRUE(c.errors.contains(a.error)) << a.error;
    EXPECT_FALSE(a.has_body);
    if (c.with_timeout) {
      EXPECT_GE(std::chrono::steady_clock::now() - started, 1000ms);
    }
  }
}

struct Resend {
  const char* server;
  const char* method;
  std::string body;
};

// The servers answer the first request of each connection and end the connection, unanswered,
// once the next one is in (in good order, or with a reset): the next request went out on a
// connection that died before any byte of its answer came, and is sent once more on a fresh
// one.
TEST_F(Component, RequestOnAConnectionClosedUnderItIsSentAgain) {
  const Resend cases[] = {
      {"close_on_reuse", "GET", ""},
      {"close_on_reuse", "POST", "payload"},
      {"reset_on_reuse", "GET", ""},
  };
  for (const Resend& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " " + c.method);
    for (const std::string path : {"/first", "/second"}) {
      SCOPED_TRACE(path);
      const Answer a = http_.wait(http_.send(servers().url(c.server, path), c.method, "", c.body));
      EXPECT_EQ(a.events, 1);
      EXPECT_EQ(a.error, 0u);
      EXPECT_EQ(a.status, 200u);
      EXPECT_EQ(a.body, path);
    }
  }
}

// A request sent once more is still the caller's: CloseRequest ends it at once, and its
// time-out still ends it.
TEST_F(Component, RequestSentAgainCanStillBeClosedAndTimeOut) {
  for (const bool with_timeout : {false, true}) {
    SCOPED_TRACE(with_timeout ? "timeout" : "close");
    ASSERT_EQ(http_.wait(http_.send(servers().url("close_on_reuse", "/first"))).body, "/first");
    const auto started = std::chrono::steady_clock::now();
    // Out on the kept connection, which the server closes; sent again, it gets no answer.
    const mevHANDLE h = http_.send(servers().url("close_on_reuse", "/stall"));
    ASSERT_NE(h, 0u);
    if (with_timeout) {
      EXPECT_EQ(http_.client().SetOption(h, mevhttp::kOptionConnectTimeout, 120), mevS_OK);
    } else {
      EXPECT_EQ(http_.wait(h, 1500ms).events, 0);
      EXPECT_TRUE(http_.running(h));
      EXPECT_EQ(http_.client().CloseRequest(h), mevS_OK);
    }
    const Answer a = http_.wait(h);
    EXPECT_EQ(a.events, 1);
    EXPECT_EQ(a.error, with_timeout ? 28u : 42u);
    EXPECT_FALSE(a.has_body);
    if (with_timeout) {
      EXPECT_GE(std::chrono::steady_clock::now() - started, 1000ms);
    }
  }
}

TEST_F(Component, OnlyHttpAndHttpsUrlsAreFetched) {
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1:1/x", "gopher://127.0.0.1/"}) {
    SCOPED_TRACE(url);
    const Answer a = http_.wait(http_.send(url));
    EXPECT_EQ(a.events, 1);
    EXPECT_EQ(a.error, 1u);  // unsupported protocol
    EXPECT_FALSE(a.has_body);
  }
}

TEST_F(Component, FiveMebibyteBodyArrivesWhole) {
  const Answer a = http_.wait(http_.send(servers().url("plain", "/big")));
  EXPECT_EQ(a.error, 0u);
  EXPECT_EQ(a.status, 200u);
  ASSERT_EQ(a.body.size(), kBigSize);
  for (std::size_t i = 0; i < a.body.size(); i += 4093) {
    ASSERT_EQ(a.body[i], static_cast<char>('a' + i % 26)) << i;
  }
}

TEST_F(Component, BodyOverTheLimitEndsWithError23AndNoBody) {
  mevhttp::set_body_limit(1u << 20);
  for (const char* server : {"plain", "endless"}) {  // announced length, and none
    SCOPED_TRACE(server);
    const Answer a = http_.wait(http_.send(servers().url(server, "/big")));
    EXPECT_EQ(a.events, 1);
    EXPECT_EQ(a.error, 23u);
    EXPECT_FALSE(a.has_body);
  }
  mevhttp::set_body_limit(std::size_t{256} << 20);
}

struct TlsCase {
  const char* name;
  const char* server;
  std::string ca_file;  // SSL_CERT_FILE; empty: not set, the system's CAs only
  std::uint32_t error;
};

TEST_F(Component, TrustsOnlyTheCasOfSslCertFileAndChecksTheName) {
  const std::string missing = servers().file("ca") + ".missing";
  // The CA's certificate followed by a block that is not whole: the file is refused as a
  // whole, not read as its first block.
  const testing_files::TempFolder folder;
  const std::string ca =
      testing_files::read_file(testing_files::from_utf8(servers().file("ca"))).value_or("");
  const std::string damaged_body =
      folder.write("damaged_body.pem", ca + "-----BEGIN CERTIFICATE-----\nMIIB*AAA\n"
                                            "-----END CERTIFICATE-----\n");
  const std::string no_end_line =
      folder.write("no_end_line.pem", ca + "-----BEGIN CERTIFICATE-----\nMIIBAAAA\n");
  const TlsCase cases[] = {
      {"trusted", "tls", servers().file("ca"), 0},
      // A connection that the caller's CAs vouched for serves no request that the system's
      // CAs must vouch for.
      {"system_store_after_trusted", "tls", "", 60},
      {"trusted_again", "tls", servers().file("ca"), 0},
      {"untrusted", "tls", servers().file("other_ca"), 60},
      {"wrong_name", "tls_wrong_host", servers().file("ca"), 60},
      {"issuer_is_no_ca", "tls_leaf_issued", servers().file("ca"), 60},
      {"system_store_only", "tls", "", 60},
      {"unreadable_ca_file", "tls", missing, 77},
      {"ca_file_with_a_damaged_block", "tls", damaged_body, 77},
      {"ca_file_with_a_block_not_ended", "tls", no_end_line, 77},
  };
  for (const TlsCase& c : cases) {
    SCOPED_TRACE(c.name);
    test_env::ScopedVariable ca_file(
        "SSL_CERT_FILE", c.ca_file.empty() ? std::nullopt : std::optional<std::string>(c.ca_file));
    const Answer a =
        http_.wait(http_.send(servers().tls_url(c.server, "/echo"), "POST", "", "secret=1"));
    EXPECT_EQ(a.events, 1);
    EXPECT_EQ(a.error, c.error);
    if (c.error == 0) {
      EXPECT_EQ(a.status, 200u);
      EXPECT_THAT(a.body, HasSubstr("|secret=1"));
    } else {
      EXPECT_FALSE(a.has_body);
    }
  }
}

int open_streams(ComponentClient& http) {
  const std::string text = http.fetch_text(ServerEndpoints::get().url("endless", "/open"));
  return text.empty() ? -1 : std::stoi(text);
}

TEST_F(Component, ClosingRunningRequestsEndsTheirTransfersAtOnce) {
  ASSERT_TRUE(eventually([&] { return open_streams(http_) == 0; }));
  std::vector<mevHANDLE> handles;
  for (int i = 0; i < 8; ++i) handles.push_back(http_.send(servers().url("endless", "/x")));
  ASSERT_TRUE(eventually([&] { return open_streams(http_) == 8; }));
  for (mevHANDLE h : handles) {
    EXPECT_TRUE(http_.running(h));
    EXPECT_EQ(http_.client().CloseRequest(h), mevS_OK);
  }
  for (mevHANDLE h : handles) {
    const Answer a = http_.wait(h);
    EXPECT_EQ(a.events, 1);
    EXPECT_EQ(a.error, 42u);
    EXPECT_FALSE(a.has_body);
    EXPECT_EQ(http_.client().CloseRequest(h), mevS_FALSE);  // nothing left to end
    EXPECT_TRUE(eventually([&] { return !http_.running(h); }));
  }
  // Their connections are gone: the server's writes fail, long before 256 MiB were sent.
  EXPECT_TRUE(eventually([&] { return open_streams(http_) == 0; }));
  for (mevHANDLE h : handles) EXPECT_EQ(http_.answer(h).events, 1);
}

TEST_F(Component, SilentServerIsWaitedForWithoutTheTimeout) {
  const mevHANDLE h = http_.send(servers().url("stall", "/x"));
  EXPECT_EQ(http_.wait(h, 1500ms).events, 0);
  EXPECT_TRUE(http_.running(h));
  EXPECT_EQ(http_.client().CloseRequest(h), mevS_OK);
  EXPECT_EQ(http_.wait(h).error, 42u);
}

TEST_F(Component, OptionsAndSlotsRefuseWhatTheyCannotDo) {
  mevIHttpClient& c = http_.client();
  mevHANDLE h = http_.send(servers().url("stall", "/x"));
  std::uint32_t value = 0;
  EXPECT_EQ(c.GetOption(h, mevhttp::kOptionConnectTimeout, &value), mevS_OK);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(c.SetOption(h, 999, 1), mevE_INVALIDARG);
  EXPECT_EQ(c.SetOption(h, mevhttp::kOptionConnectTimeout, 500), mevS_OK);
  EXPECT_EQ(c.GetOption(h, mevhttp::kOptionConnectTimeout, &value), mevS_OK);
  EXPECT_EQ(value, 500u);
  EXPECT_EQ(c.CloseRequest(h), mevS_OK);
  EXPECT_EQ(http_.wait(h).error, 42u);
  EXPECT_TRUE(eventually([&] { return !http_.running(h); }));
  EXPECT_EQ(c.SetOption(h, mevhttp::kOptionConnectTimeout, 1), mevE_INVALIDARG);
  EXPECT_EQ(c.GetOption(h, mevhttp::kOptionConnectTimeout, &value), mevE_INVALIDARG);

  // A method that is no HTTP token could end the request line early.
  h = 7;
  EXPECT_EQ(c.SendRequest(servers().url("plain", "/echo").c_str(), "GET\r\nX: y", "", nullptr, &h),
            mevE_INVALIDARG);
  EXPECT_EQ(h, 0u);
}

// Against the server that keeps idle connections for seconds: one that closes them after a
// second may close a connection that waited that long under load, and a new connection would
// then count as one more, though the client kept the old one as it should.
//
// 640 requests a run, each to a server that tells the client's port: libcurl never holds more
// than 64 connections to one server and reuses them. Wine's WinHTTP keeps to 64 at a time too,
// but now and then opens a fresh connection while an idle one waits in its pool, so over the
// rounds a few more ports appear (up to 66 seen under load): still a small fraction of one a
// request.
TEST_F(Component, ManyRequestsInFlightShareKeptAliveConnections) {
#if defined(_WIN32)
  constexpr std::size_t kMostConnections = 80;
#else
  constexpr std::size_t kMostConnections = 64;
#endif
  for (int in_flight : {64, 128}) {
    SCOPED_TRACE(in_flight);
    std::set<std::string> ports;  // the server sees one client port per connection
    for (int round = 0; round < 5; ++round) {
      std::vector<mevHANDLE> handles;
      for (int i = 0; i < in_flight; ++i)
        handles.push_back(http_.send(servers().url("plain_lasting", "/peer")));
      for (mevHANDLE h : handles) {
        const Answer a = http_.wait(h);
        ASSERT_EQ(a.error, 0u);
        ASSERT_EQ(a.status, 200u);
        ports.insert(a.body);
      }
    }
    EXPECT_LE(ports.size(), kMostConnections);
  }
}

}  // namespace
}  // namespace testing_http
