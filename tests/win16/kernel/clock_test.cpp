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

}  // namespace
