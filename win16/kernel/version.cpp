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

DWORD GetTickCount() {
  return win16::ClockNow();
}
