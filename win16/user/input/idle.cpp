// The idle hook that message loops run when the queue is empty, before they block.
#include "win16/user/input/idle.h"

namespace win16 {

namespace {
// The procedure itself lives in idle_detail::hookProc, where the inline check reads it.
struct Hook {
  void* context = nullptr;
  bool running = false;
  bool wake = false;
  DWORD wakeAt = 0;
};
// A plain object: every look at an empty queue asks it whether there is a hook.
constinit Hook theHook;
Hook& H() {
  return theHook;
}
}  // namespace

void SetUserIdleHook(IdleHookProc hook, void* context) {
  idle_detail::hookProc = hook;
  H().context = context;
}

bool idle_detail::RunSetHook() {
  Hook& h = H();
  IdleHookProc proc = idle_detail::hookProc;
  if (!proc || h.running)
    return false;
  h.running = true;
  h.wake = false;
  bool acted = proc(h.context);
  h.running = false;
  return acted;
}

void WakeIdleHookAt(DWORD at) {
  Hook& h = H();
  if (!h.wake || static_cast<int32_t>(at - h.wakeAt) < 0)
    h.wakeAt = at;
  h.wake = true;
}

bool IdleHookWakeTime(DWORD* at) {
  const Hook& h = H();
  if (!idle_detail::hookProc || !h.wake)
    return false;
  *at = h.wakeAt;
  return true;
}

namespace user {
void ResetIdleHook() {
  idle_detail::hookProc = nullptr;
  H() = Hook{};
}
}  // namespace user

}  // namespace win16
