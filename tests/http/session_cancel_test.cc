// Cancelling: the request ends in the component, and a session can be cancelled at any point
// from invoke2's return on, also while it waits for the main loop or is being sent.
#include <gmock/gmock.h>
#include <tidepump/tidepump.h>

#include <thread>

#include "http/session_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

std::vector<mevHANDLE> closed_handles(const std::vector<fakes::HttpCall>& calls) {
  std::vector<mevHANDLE> handles;
  for (const fakes::HttpCall& c : calls) {
    if (c.slot == "client.8") handles.push_back(c.handle);
  }
  return handles;
}

TEST_F(SessionTest, CancelEndsTheRequestInTheComponent) {
  session_context* s = post("q");
  const mevHANDLE h = http().last_handle();
  EXPECT_TRUE(cancel_http_request(s));
  EXPECT_EQ(closed_handles(http().calls()), std::vector<mevHANDLE>{h});
  // Its answer (the component's "ended by the caller") finds no session and runs nothing.
  EXPECT_EQ(http().fire(h, 42, std::nullopt, 0), static_cast<mevHRESULT>(0x80004005u));
  EXPECT_THAT(completions_, IsEmpty());
}

TEST_F(SessionTest, HandedOverSessionCancelledBeforeTheMainLoopRunsIsNeverSent) {
  cancel_http_request(post("warm-up"));  // makes this thread the main thread
  http().reset();
  session_context* s = nullptr;
  std::thread([&] { s = post("from elsewhere"); }).join();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(cancel_http_request(s));
  EXPECT_EQ(tidepump::run_pending(), 1u);  // the loop drops it
  EXPECT_THAT(http().slots(), Not(Contains("client.4")));
  EXPECT_THAT(completions_, IsEmpty());
  EXPECT_FALSE(cancel_http_request(s));
}

TEST_F(SessionTest, SessionCancelledWhileBeingSentHasItsRequestEnded) {
  cancel_http_request(post("warm-up"));
  http().reset();
  session_context* s = nullptr;
  std::thread([&] { s = post("from elsewhere"); }).join();
  ASSERT_NE(s, nullptr);
  // Another thread cancels it between the component's start of the request and the filing of
  // the session under the request's handle.
  http().during_send = [&] { std::thread([&] { EXPECT_TRUE(cancel_http_request(s)); }).join(); };
  EXPECT_EQ(tidepump::run_pending(), 1u);
  const mevHANDLE h = http().last_handle();
  EXPECT_EQ(closed_handles(http().calls()), std::vector<mevHANDLE>{h});
  EXPECT_EQ(http().fire(h, 0, "late", 200), static_cast<mevHRESULT>(0x80004005u));
  EXPECT_THAT(completions_, IsEmpty());
}

TEST_F(SessionTest, AnswerThatArrivesWhileItsSessionIsBeingFiledWaitsForIt) {
  // The component may raise the answer on its own thread before the send has returned.
  std::thread early;
  http().during_send = [&] {
    const mevHANDLE h = http().last_handle();
    early = std::thread([h] { http().fire(h, 0, "early", 200); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the answer gets ahead
  };
  session_context* s = post("q");
  early.join();
  EXPECT_NE(s, nullptr);
  ASSERT_THAT(completions_, SizeIs(1));
  EXPECT_EQ(completions_[0].session, s);
}

}  // namespace
