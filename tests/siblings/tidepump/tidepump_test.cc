#include <gtest/gtest.h>
#include <tidepump/tidepump.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host_loop.h"

namespace {

using namespace std::chrono_literals;

// Windows wakes a loop through a window message and an event; POSIX through an eventfd.
#if defined(_WIN32)
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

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
  // Each system has one kind of wake-up; the accessor of the other kind says there is none.
  if (kWindows) {
    EXPECT_NE(tidepump::wakeup_event(), nullptr);
    EXPECT_EQ(tidepump::wakeup_fd(), -1);
  } else {
    EXPECT_GE(tidepump::wakeup_fd(), 0);
    EXPECT_EQ(tidepump::wakeup_event(), nullptr);
  }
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
  EXPECT_EQ(tidepump::wakeup_event(), nullptr);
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

TEST(Tidepump, WakeupIsSetExactlyWhileCallablesAreQueued) {
  const tidepump::loop_id me = tidepump::hook_message_loop({});
  EXPECT_FALSE(host_loop::wakeup_is_set());
  std::thread([&] {
    tidepump::run_on_thread(
        me, [] {}, 0);
    tidepump::run_on_thread(
        me, [] {}, 0);
  }).join();
  EXPECT_TRUE(host_loop::wakeup_is_set());
  EXPECT_EQ(tidepump::run_pending(), 2u);
  EXPECT_FALSE(host_loop::wakeup_is_set());
  tidepump::unhook_message_loop();
}

// The host's own loop (poll and run_pending; on Windows the plain message loop) runs what other
// threads queue, including what a callable queues while its batch runs.
TEST(Tidepump, HostsOwnLoopRunsQueuedCallables) {
  const tidepump::loop_id me = tidepump::hook_message_loop({});
  std::vector<int> order;
  std::thread sender([&] {
    for (int i = 0; i < 3; ++i) {
      tidepump::run_on_thread(
          me,
          [&, i] {
            order.push_back(i);
            if (i == 0) {
              tidepump::run_on_thread(
                  me, [&] { order.push_back(10); }, 0);
            }
          },
          0);
      std::this_thread::sleep_for(5ms);
    }
  });
  EXPECT_TRUE(host_loop::run([&] { return order.size() == 4; }, 10s));
  sender.join();
  std::vector<int> from_sender;
  for (int i : order) {
    if (i != 10) from_sender.push_back(i);
  }
  EXPECT_EQ(from_sender, (std::vector<int>{0, 1, 2}));
  tidepump::unhook_message_loop();
}

// run_until may take the host's wake-up and return with callables left: the host's own loop
// still runs them afterwards.
TEST(Tidepump, CallablesLeftByRunUntilStillReachTheHostsLoop) {
  const tidepump::loop_id me = tidepump::hook_message_loop({});
  std::atomic<int> ran{0};
  std::thread sender([&] {
    std::this_thread::sleep_for(20ms);  // while run_until waits
    for (int i = 0; i < 3; ++i) {
      tidepump::run_on_thread(
          me, [&] { ++ran; }, 0);
    }
  });
  EXPECT_TRUE(tidepump::run_until([&] { return ran.load() >= 1; }, 10s));
  sender.join();
  EXPECT_TRUE(host_loop::run([&] { return ran.load() == 3; }, 10s));
  tidepump::unhook_message_loop();
}

// An exception cannot cross a DLL boundary on Windows (each module there carries its own
// static unwinder): a callable that throws ends the process, as any exception thrown through
// a foreign module's frames does. Elsewhere tidepump drops it and goes on.
TEST(Tidepump, ThrowingCallableCountsAsRunAndTheNextOneRuns) {
  if (kWindows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
          const tidepump::loop_id me = tidepump::hook_message_loop({});
          tidepump::run_on_thread(
              me, [] { throw std::runtime_error("callable failed"); }, 0);
          tidepump::run_pending();
        },
        "");
    return;
  }
  int after = 0;
  const tidepump::loop_id me = tidepump::hook_message_loop([&] { ++after; });
  bool second = false;
  tidepump::run_on_thread(
      me, [] { throw std::runtime_error("callable failed"); }, 0);
  tidepump::run_on_thread(
      me, [&] { second = true; }, 0);
  EXPECT_EQ(tidepump::run_pending(), 2u);
  EXPECT_TRUE(second);
  EXPECT_EQ(after, 2);
  tidepump::unhook_message_loop();
}

// Only Windows threads have window messages: the host's other windows must keep getting theirs
// while run_until waits on the hooked thread.
TEST(Tidepump, RunUntilKeepsDispatchingTheThreadsOtherMessages) {
  if (!kWindows) GTEST_SKIP() << "POSIX threads have no window messages";
  tidepump::hook_message_loop({});
  const int before = host_loop::foreign_messages_dispatched();
  ASSERT_TRUE(host_loop::post_foreign_message());
  EXPECT_TRUE(
      tidepump::run_until([&] { return host_loop::foreign_messages_dispatched() > before; }, 10s));
  tidepump::unhook_message_loop();
}

}  // namespace
