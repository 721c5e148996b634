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

TEST(Clock, HostClockMovesForward) {
  win16::UseVirtualClock(false);
  DWORD start = GetTickCount();
  win16::ClockSleep(5);
  EXPECT_GE(static_cast<DWORD>(GetTickCount() - start), 5u);  // unsigned difference survives a wrap
}

}  // namespace
