// The thread's one wait: woken from other threads, by readable sources and by deadlines; pauses
// that pass in one wait; outside work that a look waits for.
#include "win16/kernel/wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "win16/kernel.h"
#include "win16/kernel/clock.h"

namespace {

// Long enough that a wait that ends by its timeout cannot pass for one that was woken.
constexpr int kLongMs = 20000;

TEST(Wait, AnotherThreadWakesABlockedWait) {
  win16::UseVirtualClock(false);
  std::thread waker([] { win16::WakeWait(); });
  EXPECT_TRUE(win16::WaitOnce(kLongMs));  // woken, not timed out
  waker.join();
  // The wake is used up: nothing is left to wake the next wait.
  EXPECT_FALSE(win16::WaitOnce(0));
}

TEST(Wait, AReadableSourceRunsItsProcedureUntilRemoved) {
  win16::UseVirtualClock(false);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  static int runs;
  runs = 0;
  ASSERT_TRUE(win16::AddWaitSource(
      fds[0],
      [](void* context) {
        ++runs;
        char c;
        EXPECT_EQ(read(*static_cast<int*>(context), &c, 1), 1);
      },
      &fds[0]));
  EXPECT_FALSE(win16::WaitOnce(0));
  EXPECT_EQ(runs, 0);
  std::thread writer([&] { EXPECT_EQ(write(fds[1], "x", 1), 1); });
  EXPECT_TRUE(win16::WaitOnce(kLongMs));
  writer.join();
  EXPECT_EQ(runs, 1);
  win16::RemoveWaitSource(fds[0]);
  EXPECT_EQ(write(fds[1], "y", 1), 1);
  EXPECT_FALSE(win16::WaitOnce(0));
  EXPECT_EQ(runs, 1);
  close(fds[0]);
  close(fds[1]);
}

TEST(Wait, DeadlinesShortenTheWaitAndRunWhenDue) {
  win16::UseVirtualClock(true, 5000);
  struct Due {
    DWORD at;
    int runs = 0;
  } due{5030};
  win16::AddWaitDeadline(win16::WaitDeadline{[](void* c, DWORD* at) {
                                               auto* d = static_cast<Due*>(c);
                                               *at = d->at;
                                               return d->runs == 0;  // one time, then no more
                                             },
                                             [](void* c) { ++static_cast<Due*>(c)->runs; }, &due});
  win16::WaitOnce(1000);
  EXPECT_EQ(win16::ClockNow(), 5030u);  // the clock went to the deadline, not to the timeout
  EXPECT_EQ(due.runs, 1);
  win16::WaitOnce(1000);
  EXPECT_EQ(win16::ClockNow(), 6030u);
  EXPECT_EQ(due.runs, 1);
  win16::RemoveWaitDeadline(&due);
  win16::UseVirtualClock(false);
}

TEST(Wait, APauseIsOneWaitOfItsLength) {
  win16::UseVirtualClock(true, 100);
  unsigned long before = win16::WaitCount();
  win16::WaitTicks(200);
  EXPECT_EQ(win16::ClockNow(), 300u);
  EXPECT_EQ(win16::WaitCount() - before, 1u);
  win16::UseVirtualClock(false);
  // On the host's clock too: at least the time asked for, in few waits (not a millisecond each).
  before = win16::WaitCount();
  DWORD start = win16::ClockNow();
  win16::WaitTicks(50);
  EXPECT_GE(win16::ClockNow() - start, 50u);
  EXPECT_LE(win16::WaitCount() - before, 3u);
}

TEST(Wait, FinishedOutsideWorkWakesTheWait) {
  win16::UseVirtualClock(false);
  win16::BeginOutsideWork();
  EXPECT_TRUE(win16::OutsideWorkPending());
  std::thread worker([] { win16::EndOutsideWork(); });
  EXPECT_TRUE(win16::WaitOnceReal(kLongMs));
  worker.join();
  EXPECT_FALSE(win16::OutsideWorkPending());
}

}  // namespace
