// The millisecond clock behind GetTickCount: the host's monotonic clock, or a virtual clock
// that tests advance by hand.
#pragma once

#include <time.h>

#include <atomic>
#include <cstdint>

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
// Inline: straight to the C library, as the look at the queue and GetTickCount read it often.
inline DWORD CoarseClockNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<DWORD>(static_cast<uint64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}
DWORD CoarseClockResolution();

namespace clock_detail {
// Whether the virtual clock runs, and its reading: read on every GetTickCount.
struct ClockState {
  bool isVirtual = false;
  DWORD virtualNow = 0;
};
inline constinit ClockState clockState;
}  // namespace clock_detail

// The reading TickCountNow kept, in the low 32 bits, and whether it is still to be handed out,
// in bit 32. Relaxed: a reading handed out twice, or passed over, only costs a look.
inline constexpr uint64_t kCoarseReadingKept = uint64_t{1} << 32;
inline constinit std::atomic<uint64_t> keptCoarseReading{0};
// The tick count as the program reads it (GetTickCount): the virtual clock when it runs, else the
// coarse clock. A reading of the coarse clock is kept for the next look at the queue: a loop
// that reads the tick count and then looks at its queue (the usual idle loop; the updater's
// progress reports between every kilobyte) reads the clock once a pass, not twice.
inline DWORD TickCountNow() {
  const clock_detail::ClockState& c = clock_detail::clockState;
  if (c.isVirtual)
    return c.virtualNow;
  DWORD now = CoarseClockNow();
  keptCoarseReading.store(kCoarseReadingKept | now, std::memory_order_relaxed);
  return now;
}

// What a look at the queue goes by: the reading that TickCountNow kept, handed out once, else a
// fresh one. A kept reading is older than the look by whatever the program did in between; a
// look that takes it for its own tick acts as it would have then, and the next look, with a
// reading of its own or a newer one, catches up. (Any thread may call either; the reading is
// always one that was taken.) Inline: it is the first step of every look.
inline DWORD CoarseClockForLook() {
  uint64_t kept = keptCoarseReading.load(std::memory_order_relaxed);
  if (kept & kCoarseReadingKept) {
    keptCoarseReading.store(kept & ~kCoarseReadingKept, std::memory_order_relaxed);
    return static_cast<DWORD>(kept);
  }
  return CoarseClockNow();
}

}  // namespace win16
