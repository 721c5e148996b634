// GetTickCount over the host clock and the virtual clock, with 32-bit wrap-around.
#include <gtest/gtest.h>

#include <cstdint>

#include "win16/kernel.h"
#include "win16/kernel/clock.h"

namespace {

TEST(Clock, VirtualClockStandsStillUntilAdvancedAndWraps) {
  win16::UseVirtualClock(true, 0xFFFFFFF0u);
  EXPECT_TRUE(win16::VirtualClockActive());
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  win16::ClockSleep(0x10);  // sleeping advances the virtual clock instead of waiting
  EXPECT_EQ(GetTickCount(), 0u);
  win16::AdvanceVirtualClock(250);
  EXPECT_EQ(GetTickCount(), 250u);
  win16::UseVirtualClock(false);
  EXPECT_FALSE(win16::VirtualClockActive());
}

TEST(Clock, HostClockMovesForwardAtTheSystemTick) {
  win16::UseVirtualClock(false);
  // The count follows the system's coarse tick, a jiffy (Windows 3.1 counted in 55 ms steps).
  // What the kernel promises of that clock: it is the exact clock's reading at the last tick,
  // so it never runs ahead of it, and it catches up with it at a later tick. How far it lags in
  // between depends on the host (several ticks on some) and is not checked here.
  DWORD tick = win16::CoarseClockResolution();
  EXPECT_GE(tick, 1u);
  EXPECT_LE(tick, 55u);
  DWORD start = GetTickCount();
  EXPECT_GE(static_cast<int32_t>(win16::ClockNow() - start), 0) << "the count ran ahead";
  win16::ClockSleep(20);
  const DWORD slept = win16::ClockNow();
  DWORD count = GetTickCount();
  EXPECT_GE(static_cast<int32_t>(win16::ClockNow() - count), 0) << "the count ran ahead";
  // Until the count has caught up with the exact reading after the sleep (a guard of ten
  // seconds on the exact clock, for a count that never moves).
  while (static_cast<int32_t>(count - slept) < 0 &&
         static_cast<int32_t>(win16::ClockNow() - slept) < 10000) {
    win16::ClockSleep(1);
    count = GetTickCount();
  }
  ASSERT_GE(static_cast<int32_t>(count - slept), 0) << "the count stood still for ten seconds";
  EXPECT_GE(static_cast<DWORD>(count - start), 20u);  // unsigned difference survives a wrap
}

// The look at the queue that follows GetTickCount goes by its reading, once; the next look reads
// the clock again, so a kept reading never holds a look back for more than one look.
TEST(Clock, ALookTakesTheTickCountsReadingOnce) {
  win16::UseVirtualClock(false);
  DWORD count = GetTickCount();
  // Until the coarse clock has moved on: the kept reading is then told apart from a fresh one.
  DWORD later = count;
  for (int i = 0; i < 1000 && later == count; ++i) {
    win16::ClockSleep(1);
    later = win16::CoarseClockNow();
  }
  ASSERT_NE(later, count) << "the coarse clock did not move in a second";
  EXPECT_EQ(win16::CoarseClockForLook(), count);
  EXPECT_NE(win16::CoarseClockForLook(), count);

  // The virtual clock keeps nothing for a look: looks go by the host's coarse clock.
  win16::UseVirtualClock(true, 5);
  EXPECT_EQ(GetTickCount(), 5u);
  EXPECT_NE(win16::CoarseClockForLook(), 5u);
  win16::UseVirtualClock(false);
}

}  // namespace
