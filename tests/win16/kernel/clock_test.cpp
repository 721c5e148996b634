// GetTickCount over the host clock and the virtual clock, with 32-bit wrap-around.
#include <gtest/gtest.h>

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
  // The count follows the system's coarse tick, a few ms (Windows 3.1 counted in 55 ms steps):
  // it lags the exact clock by less than one tick, and never runs ahead of it.
  DWORD tick = win16::CoarseClockResolution();
  EXPECT_LE(tick, 55u);
  DWORD start = GetTickCount();
  win16::ClockSleep(20);
  DWORD count = GetTickCount();
  DWORD exact = win16::ClockNow();
  EXPECT_GE(static_cast<DWORD>(count - start), 20u - tick);  // unsigned difference survives a wrap
  EXPECT_LE(static_cast<DWORD>(exact - count), tick);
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
