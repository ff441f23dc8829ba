#include <gtest/gtest.h>
#include <tidepump/tidepump.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Counts live copies, so a test can see a callable destroyed rather than leaked.
struct Tracked {
  explicit Tracked(std::shared_ptr<int> c) : count(std::move(c)) {}
  std::shared_ptr<int> count;
};

TEST(Tidepump, ThreadIdsAreDistinctAndNonZero) {
  std::uint32_t other = 0;
  std::thread([&] { other = tidepump::thread_id(); }).join();
  EXPECT_NE(tidepump::thread_id(), 0u);
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, tidepump::thread_id());
  EXPECT_EQ(tidepump::thread_id(), tidepump::thread_id());
}

TEST(Tidepump, RunsCallablesFromOtherThreadsInOrderOnTheHookedThread) {
  const tidepump::loop_id me = tidepump::hook_message_loop({});
  EXPECT_EQ(me.thread, tidepump::thread_id());
  EXPECT_GE(tidepump::wakeup_fd(), 0);
  std::vector<int> order;
  std::atomic<std::uint32_t> ran_on{0};
  std::thread([&] {
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(tidepump::run_on_thread(
          me,
          [&, i] {
            order.push_back(i);
            ran_on = tidepump::thread_id();
          },
          0));
    }
  }).join();
  EXPECT_EQ(tidepump::run_pending(), 3u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ran_on.load(), me.thread);
  EXPECT_EQ(tidepump::run_pending(), 0u);
  tidepump::unhook_message_loop();
}

TEST(Tidepump, RunUntilStopsWhenDoneOrAtTheTimeOut) {
  const tidepump::loop_id me = tidepump::hook_message_loop({});
  std::atomic<bool> done{false};
  std::thread sender([&] {
    tidepump::run_on_thread(
        me, [&] { done = true; }, 0);
  });
  EXPECT_TRUE(tidepump::run_until([&] { return done.load(); }, 10s));
  sender.join();
  EXPECT_FALSE(tidepump::run_until([] { return false; }, 1ms));
  tidepump::unhook_message_loop();
}

TEST(Tidepump, CallableForAnUnhookedThreadIsDestroyedAndRefused) {
  auto count = std::make_shared<int>(0);
  std::uint32_t gone = 0;
  std::thread([&] {
    gone = tidepump::hook_message_loop({}).thread;
    tidepump::unhook_message_loop();
  }).join();
  EXPECT_FALSE(tidepump::run_on_thread(
      gone, [t = Tracked(count)] {}, 0));
  EXPECT_EQ(count.use_count(), 1);
  EXPECT_FALSE(tidepump::run_on_thread(
      0xfffffff0u, [t = Tracked(count)] {}, 0));
  EXPECT_EQ(count.use_count(), 1);
}

TEST(Tidepump, ThreadThatEndsHookedIsUnhookedAndItsQueueDestroyed) {
  auto count = std::make_shared<int>(0);
  std::atomic<std::uint32_t> ended{0};
  std::thread([&] {
    const tidepump::loop_id me = tidepump::hook_message_loop([t = Tracked(count)] {});
    EXPECT_TRUE(tidepump::run_on_thread(
        me, [t = Tracked(count)] {}, 0));
    EXPECT_EQ(count.use_count(), 3);
    ended = me.thread;
  }).join();
  EXPECT_EQ(count.use_count(), 1);  // the queued callable and the hook callback are gone
  EXPECT_FALSE(tidepump::run_on_thread(
      ended.load(), [t = Tracked(count)] {}, 0));
  EXPECT_EQ(count.use_count(), 1);
}

TEST(Tidepump, UnhookDropsWhatIsStillQueued) {
  auto count = std::make_shared<int>(0);
  const tidepump::loop_id me = tidepump::hook_message_loop({});
  bool ran = false;
  EXPECT_TRUE(tidepump::run_on_thread(
      me, [t = Tracked(count), &ran] { ran = true; }, 0));
  EXPECT_EQ(count.use_count(), 2);
  tidepump::unhook_message_loop();
  EXPECT_EQ(count.use_count(), 1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(tidepump::run_pending(), 0u);
  EXPECT_EQ(tidepump::wakeup_fd(), -1);
}

TEST(Tidepump, CallableThatUnhooksStopsTheRestOfTheBatch) {
  const tidepump::loop_id me = tidepump::hook_message_loop({});
  int ran = 0;
  tidepump::run_on_thread(
      me,
      [&] {
        ++ran;
        tidepump::unhook_message_loop();
      },
      0);
  tidepump::run_on_thread(
      me, [&] { ++ran; }, 0);
  EXPECT_EQ(tidepump::run_pending(), 1u);
  EXPECT_EQ(ran, 1);
}

TEST(Tidepump, HookCallbackRunsAfterEachCallable) {
  int after = 0;
  const tidepump::loop_id me = tidepump::hook_message_loop([&] { ++after; });
  tidepump::run_on_thread(
      me, [] {}, 0);
  tidepump::run_on_thread(
      me, [] {}, 0);
  tidepump::run_pending();
  EXPECT_EQ(after, 2);
  tidepump::unhook_message_loop();
}

}  // namespace
