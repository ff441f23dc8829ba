// Ending a subscription while the sink's event runs: from another thread Unsubscribe waits for
// that event, so the sink may go as soon as it returns; from inside the sink's own event it
// returns at once. Either way no later event reaches the sink.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "siblings/mevhttp/component_client.h"
#include "support/server_endpoints.h"

namespace testing_http {
namespace {

using mevhttp::guid;
using namespace std::chrono_literals;

// A sink that lives on the test's stack (its references are not counted) and whose event takes
// its time, or ends the subscription from inside.
class SlowSink final : public mevIHttpClientEvent {
 public:
  mevHRESULT MEVHTTP_CALL QueryInterface(const mevGUID& iid, void** out) override {
    *out = iid == guid(mevhttp::kClientEventId) ? this : nullptr;
    return *out ? mevS_OK : mevE_NOINTERFACE;
  }
  mevHRESULT MEVHTTP_CALL QueryInterface2(const mevGUID&, void** out) override {
    *out = nullptr;
    return mevE_NOINTERFACE;
  }
  std::uint32_t MEVHTTP_CALL AddRef() override { return 2; }
  std::uint32_t MEVHTTP_CALL Release() override { return 1; }
  mevHRESULT MEVHTTP_CALL OnReceive(mevHANDLE, std::uint32_t, mevIHttpBody*,
                                    std::uint32_t) override {
    events.fetch_add(1);
    inside = true;
    if (unsubscribe_from_inside) {
      inside_result = point->Unsubscribe(cookie);
    } else {
      std::this_thread::sleep_for(200ms);
    }
    left = true;
    return mevS_OK;
  }
  mevHRESULT MEVHTTP_CALL OnEvent(mevHANDLE, std::uint32_t, std::uint32_t, std::uint32_t,
                                  void*) override {
    return mevS_OK;
  }
  mevIEventPoint* point = nullptr;
  std::uint32_t cookie = 0;
  bool unsubscribe_from_inside = false;
  std::atomic<int> events{0};
  std::atomic<bool> inside{false}, left{false};
  std::atomic<mevHRESULT> inside_result{mevS_FALSE};
};

mevIEventPoint* event_point(mevIHttpClient& client) {
  void* container = nullptr;
  if (client.QueryInterface(guid(mevhttp::kEventContainerId), &container) != mevS_OK) {
    return nullptr;
  }
  mevIEventPoint* point = nullptr;
  static_cast<mevIEventContainer*>(container)->FindEventPoint(guid(mevhttp::kClientEventId),
                                                              &point);
  static_cast<mevIEventContainer*>(container)->Release();
  return point;
}

TEST(Unsubscribe, WhileTheSinksEventRuns) {
  const ServerEndpoints& servers = ServerEndpoints::get();
  ASSERT_TRUE(servers.ok()) << "no test servers: MEVHELP_TEST_SERVERS names no endpoints file";
  for (bool from_inside : {false, true}) {
    SCOPED_TRACE(from_inside ? "from inside" : "from another thread");
    ComponentClient http;  // a second sink, which records the answers
    ASSERT_TRUE(http.ok());
    SlowSink sink;
    sink.point = event_point(http.client());
    ASSERT_NE(sink.point, nullptr);
    sink.unsubscribe_from_inside = from_inside;
    ASSERT_EQ(sink.point->Subscribe(&sink, &sink.cookie), mevS_OK);
    http.send(servers.url("plain", "/echo"));
    if (from_inside) {
      ASSERT_TRUE(eventually([&] { return sink.left.load(); }));
      EXPECT_EQ(sink.inside_result.load(), mevS_OK);
    } else {
      ASSERT_TRUE(eventually([&] { return sink.inside.load(); }));
      EXPECT_EQ(sink.point->Unsubscribe(sink.cookie), mevS_OK);
      EXPECT_TRUE(sink.left.load());  // the sink may go now
    }
    EXPECT_EQ(http.wait(http.send(servers.url("plain", "/echo"))).events, 1);
    EXPECT_EQ(sink.events.load(), 1);
    sink.point->Release();
  }
}

}  // namespace
}  // namespace testing_http
