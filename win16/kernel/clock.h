// The millisecond clock behind GetTickCount: the host's monotonic clock, or a virtual clock
// that tests advance by hand.
#pragma once

#include "win16/types.h"

namespace win16 {

// Milliseconds since an arbitrary start, 32 bits, wrapping as GetTickCount does.
DWORD ClockNow();

// Switches to a virtual clock that stands still at `start` until advanced (or back to the host).
void UseVirtualClock(bool on, DWORD start = 0);
bool VirtualClockActive();
void AdvanceVirtualClock(DWORD ms);

// Sleeps for `ms` on the host clock, or advances the virtual one by `ms`.
void ClockSleep(DWORD ms);

// The host's monotonic clock at the resolution of the system's tick (CoarseClockResolution ms,
// a few): several times cheaper to read than ClockNow's, for loops that look very often and
// only need to know whether a moment may have come. Not virtual: tests' time does not move it.
DWORD CoarseClockNow();
DWORD CoarseClockResolution();

}  // namespace win16
