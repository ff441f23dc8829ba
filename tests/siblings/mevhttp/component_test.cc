// The HTTP component's own promises: the URLs it fetches and the one event per request.
#include <gmock/gmock.h>
#include <mevhttp/mevhttp.h>

#include <chrono>
#include <thread>

#include "http/integration_fixture.h"
#include "support/test_servers.h"
#include "support/thread_times.h"

namespace testing_http {
namespace {

TEST(Component, OnlyHttpAndHttpsUrlsAreFetched) {
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1:1/x", "gopher://127.0.0.1/"}) {
    Outcome o;
    ASSERT_NE(send(url, o), nullptr) << url;
    ASSERT_TRUE(pump_until_called(o)) << url;
    EXPECT_EQ(o.error, 1u) << url;  // CURLE_UNSUPPORTED_PROTOCOL
    EXPECT_EQ(o.length, 0) << url;
  }
}

// Processor time used so far by the component's transfer threads.
std::chrono::nanoseconds transfer_threads_time() {
  return testing_support::thread_times()["mevhttp-curl"];
}

TEST(Component, IdleConnectionThatTheServerClosesCostsNothingAndIsReplaced) {
  TestServer server;  // closes a connection idle for 1 s
  Outcome first;
  ASSERT_NE(send(server.url("/echo"), first), nullptr);
  ASSERT_TRUE(pump_until_called(first));
  const auto before = transfer_threads_time();
  tidepump::run_until([] { return false; }, std::chrono::milliseconds(1500));
  EXPECT_LT(transfer_threads_time() - before, std::chrono::milliseconds(100));
  Outcome second;
  ASSERT_NE(send(server.url("/echo"), second), nullptr);
  ASSERT_TRUE(pump_until_called(second));
  EXPECT_EQ(second.error, 0u);
  EXPECT_EQ(second.code, 200u);
}

// An event sink that lives on the test's stack: its references are not counted.
class TestSink : public mevIHttpClientEvent {
 public:
  mevHRESULT QueryInterface(const mevGUID& iid, void** out) override {
    *out = iid == mevhttp::guid(mevhttp::kClientEventId) ? this : nullptr;
    return *out ? 0 : mevE_NOINTERFACE;
  }
  mevHRESULT QueryInterface2(const mevGUID&, void** out) override {
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return 2; }
  std::uint32_t Release() override { return 1; }
  mevHRESULT OnEvent(mevHANDLE, std::uint32_t, std::uint32_t, std::uint32_t, void*) override {
    return 0;
  }

 protected:
  ~TestSink() = default;
};

// The component alone: a request that is ended while under way still gets its one event.
class CountingSink final : public TestSink {
 public:
  mevHRESULT OnReceive(mevHANDLE handle, std::uint32_t error, mevIHttpBody*,
                       std::uint32_t) override {
    if (handle == watched) {
      last_error = error;
      events.fetch_add(1);
    }
    return 0;
  }
  std::atomic<mevHANDLE> watched{0};
  std::atomic<int> events{0};
  std::atomic<std::uint32_t> last_error{0};
};

// The client and its event point, as a host reaches them.
struct Component {
  Component() {
    const mevGUID class_id = mevhttp::guid(mevhttp::kClientClassId);
    const mevGUID client_id = mevhttp::guid(mevhttp::kClientInterfaceId);
    mevDllGetClassObject(&class_id, &client_id, nullptr, reinterpret_cast<void**>(&client));
    client->QueryInterface(mevhttp::guid(mevhttp::kEventContainerId),
                           reinterpret_cast<void**>(&container));
    container->FindEventPoint(mevhttp::guid(mevhttp::kClientEventId), &point);
  }
  ~Component() {
    point->Release();
    container->Release();
    client->Release();
  }
  mevHANDLE get(const std::string& url) {
    mevHANDLE handle = 0;
    client->SendRequest(url.c_str(), "GET", "", nullptr, &handle);
    return handle;
  }
  mevIHttpClient* client = nullptr;
  mevIEventContainer* container = nullptr;
  mevIEventPoint* point = nullptr;
};

// A sink whose event takes its time, or unsubscribes the sink from inside.
class SlowSink final : public TestSink {
 public:
  mevHRESULT OnReceive(mevHANDLE, std::uint32_t, mevIHttpBody*, std::uint32_t) override {
    events.fetch_add(1);
    inside = true;
    if (unsubscribe_from_inside) {
      inside_result = point->Unsubscribe(cookie);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    left = true;
    return 0;
  }
  mevIEventPoint* point = nullptr;
  std::uint32_t cookie = 0;
  bool unsubscribe_from_inside = false;
  std::atomic<int> events{0};
  std::atomic<bool> inside{false}, left{false};
  std::atomic<mevHRESULT> inside_result{1};
};

// Unsubscribing from another thread waits for the event being delivered; from inside the
// sink's own event it returns at once. Either way no later event reaches the sink.
TEST(Component, UnsubscribeWhileTheSinksEventRuns) {
  TestServer server;
  for (bool from_inside : {false, true}) {
    Component c;
    SlowSink sink;
    sink.point = c.point;
    sink.unsubscribe_from_inside = from_inside;
    ASSERT_EQ(c.point->Subscribe(&sink, &sink.cookie), 0);
    c.get(server.url("/echo"));
    if (from_inside) {
      ASSERT_TRUE(wait_until([&] { return sink.left.load(); }));
      EXPECT_EQ(sink.inside_result.load(), 0);
    } else {
      ASSERT_TRUE(wait_until([&] { return sink.inside.load(); }));
      EXPECT_EQ(c.point->Unsubscribe(sink.cookie), 0);
      EXPECT_TRUE(sink.left.load());  // the sink may go now
    }
    c.get(server.url("/echo"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sink.events.load(), 1) << from_inside;
  }
}

TEST(Component, ClosingARunningRequestRaisesItsOneEventWithError42) {
  TestServer gated;
  Component c;
  mevIHttpClient* client = c.client;
  mevIEventPoint* point = c.point;
  CountingSink sink;
  std::uint32_t cookie = 0;
  ASSERT_EQ(point->Subscribe(&sink, &cookie), 0);

  mevHANDLE handle = 0;
  ASSERT_EQ(client->SendRequest(gated.url("/gate").c_str(), "GET", "", nullptr, &handle), 0);
  sink.watched = handle;
  std::uint32_t running = 0;
  EXPECT_EQ(client->IsRunning(handle, &running), 0);
  EXPECT_EQ(running, 1u);
  EXPECT_EQ(client->SendRequest("http://127.0.0.1:1/", "GET\r\nX: y", "", nullptr, &handle),
            mevE_INVALIDARG);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(client->CloseRequest(sink.watched), 0);
  EXPECT_TRUE(wait_until([&] { return sink.events.load() > 0; }));
  EXPECT_EQ(sink.last_error.load(), 42u);
  EXPECT_EQ(client->CloseRequest(sink.watched), mevS_FALSE);  // nothing left to end
  EXPECT_TRUE(wait_until([&] {
    std::uint32_t r = 1;
    client->IsRunning(sink.watched, &r);
    return r == 0;
  }));
  gated.release_gate();
  EXPECT_EQ(sink.events.load(), 1);

  EXPECT_EQ(point->Unsubscribe(cookie), 0);
  EXPECT_EQ(point->Unsubscribe(cookie), mevE_NOCONNECTION);
}

}  // namespace
}  // namespace testing_http
