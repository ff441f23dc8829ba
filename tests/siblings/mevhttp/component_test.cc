// The HTTP component's own promises: the URLs it fetches and the one event per request.
#include <gmock/gmock.h>
#include <mevhttp/mevhttp.h>

#include "http/integration_fixture.h"
#include "support/test_servers.h"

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

// The component alone: a request that is ended while under way still gets its one event.
class CountingSink final : public mevIHttpClientEvent {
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
  mevHRESULT OnReceive(mevHANDLE handle, std::uint32_t error, mevIHttpBody*,
                       std::uint32_t) override {
    if (handle == watched) {
      last_error = error;
      events.fetch_add(1);
    }
    return 0;
  }
  mevHRESULT OnEvent(mevHANDLE, std::uint32_t, std::uint32_t, std::uint32_t, void*) override {
    return 0;
  }
  std::atomic<mevHANDLE> watched{0};
  std::atomic<int> events{0};
  std::atomic<std::uint32_t> last_error{0};
};

TEST(Component, ClosingARunningRequestRaisesItsOneEventWithError42) {
  TestServer gated;
  const mevGUID class_id = mevhttp::guid(mevhttp::kClientClassId);
  const mevGUID client_id = mevhttp::guid(mevhttp::kClientInterfaceId);
  mevIHttpClient* client = nullptr;
  ASSERT_EQ(mevDllGetClassObject(&class_id, &client_id, nullptr, reinterpret_cast<void**>(&client)),
            0);
  mevIEventContainer* container = nullptr;
  ASSERT_EQ(client->QueryInterface(mevhttp::guid(mevhttp::kEventContainerId),
                                   reinterpret_cast<void**>(&container)),
            0);
  mevIEventPoint* point = nullptr;
  ASSERT_EQ(container->FindEventPoint(mevhttp::guid(mevhttp::kClientEventId), &point), 0);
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
  point->Release();
  container->Release();
  client->Release();
}

}  // namespace
}  // namespace testing_http
