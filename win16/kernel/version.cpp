// GetVersion, GetWinFlags and GetTickCount, answered from the system profile and the clock.
#include "win16/kernel.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/system_profile.h"

namespace {
// The DOS version reported beside the Windows version: 6.22.
constexpr WORD kDosVersion = 0x0616;
}  // namespace

DWORD GetVersion() {
  return MAKELONG(win16::GetSystemProfile().version, kDosVersion);
}

DWORD GetWinFlags() {
  return win16::GetSystemProfile().winFlags;
}

// The coarse clock (the system's tick, a few milliseconds) is still finer than the 55 ms timer
// tick GetTickCount counted on Windows 3.1, and reading it costs a fraction of the exact
// clock's read: the updater reads the count between every kilobyte of its error detection code,
// and the look at the queue that follows goes by the same reading.
DWORD GetTickCount() {
  return win16::TickCountNow();
}
