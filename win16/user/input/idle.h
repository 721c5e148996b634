// The idle hook: runs when a message loop finds the queue empty, just before it would block.
#pragma once

#include "win16/types.h"

namespace win16 {

// Returns true when it did something (posted input, changed state), so the loop looks at the
// queue again instead of blocking. One hook at a time; null removes it. The automation script
// runner and the test API act "between message dispatches" through it.
using IdleHookProc = bool (*)(void* context);
void SetUserIdleHook(IdleHookProc hook, void* context);

// Called when the queue is found empty: by GetMessage and WaitMessage before they block, and by
// PeekMessage (unless PM_NOYIELD), so loops that poll while they work (an update pumping between
// SCSI polls) run it too.
// Returns the hook's result, false when there is none. Not re-entered while it runs.
// Inline for the common case of no hook: every look at an empty queue asks.
namespace idle_detail {
inline constinit IdleHookProc hookProc = nullptr;
bool RunSetHook();
}  // namespace idle_detail
inline bool RunUserIdleHook() {
  return idle_detail::hookProc && idle_detail::RunSetHook();
}

// Called by a hook that found nothing to do yet: the wait that follows returns by `at` (on
// ClockNow's clock) at the latest, so the hook runs again then even if nothing arrives. Each run
// of the hook starts without such a time; the earliest of those asked for in one run counts.
void WakeIdleHookAt(DWORD at);
// The time the last run of the hook asked for, if it asked.
bool IdleHookWakeTime(DWORD* at);

namespace user {
void ResetIdleHook();  // as the desktop closes
}  // namespace user

}  // namespace win16
