// The manager as the component's event sink: queries and reference counts.
#include <gmock/gmock.h>

#include "http/session_fixture.h"

namespace {

TEST_F(SessionTest, ManagerAnswersItsQueries) {
  http_session_mgr& mgr = get_http_session_mgr();
  EXPECT_TRUE(http().subscribed());
  struct Case {
    const char* id;
    bool found;
  } cases[] = {{"00000000-0000-0000-C000-000000000046", true},
               {"0C5CC64A-A9B2-42E4-918E-98E0AC90477C", true},
               {"B196B284-BAB4-101A-B69C-00AA00341D07", false},
               {"099A01C4-0B61-4E0C-A8E8-461BF97D859C", false}};
  for (const Case& c : cases) {
    // Starts as a non-null value, so that the null expected after a refused query proves the
    // manager wrote it.
    void* out = reinterpret_cast<void*>(1);
    const mevHRESULT r = mgr.QueryInterface(mevhttp::guid(c.id), &out);
    if (c.found) {
      EXPECT_EQ(r, 0) << c.id;
      EXPECT_EQ(out, static_cast<mevIHttpClientEvent*>(&mgr)) << c.id;
      EXPECT_GE(mgr.Release(), 1u);  // the self reference keeps it
    } else {
      // 0x80004002 is COM's E_NOINTERFACE.
      EXPECT_EQ(r, static_cast<mevHRESULT>(0x80004002u)) << c.id;
      EXPECT_EQ(out, nullptr) << c.id;
    }
    // QueryInterface2 refuses all four ids, also the two that QueryInterface has just accepted.
    void* second = reinterpret_cast<void*>(1);
    EXPECT_EQ(mgr.QueryInterface2(mevhttp::guid(c.id), &second),
              static_cast<mevHRESULT>(0x80004002u));
    EXPECT_EQ(second, nullptr);
  }
  // Compares the two counts with each other, not with a fixed number, so references held elsewhere
  // do not matter.
  const std::uint32_t up = mgr.AddRef();
  EXPECT_EQ(mgr.Release(), up - 1);
  EXPECT_EQ(mgr.OnEvent(1, 2, 3, 4, nullptr), 0);
}

TEST_F(SessionTest, InitHooksTheFirstThreadOnce) {
  session_context* s = post("q");
  http_session_mgr& mgr = get_http_session_mgr();
  EXPECT_EQ(mgr.state(), ManagerState::kInited);
  EXPECT_NE(mgr.mainthread(), 0u);
  // The post above has already brought the manager to kInited. With the log emptied after it, an
  // "inited" line could only come from the second init() call, which must do nothing.
  log().reset();
  mgr.init();
  EXPECT_TRUE(log().lines_containing("http, inited").empty());
  EXPECT_TRUE(cancel_http_request(s));
}

}  // namespace
