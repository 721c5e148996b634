// The idle hook that message loops run when the queue is empty, before they block.
#include "win16/user/idle.h"
#include "win16/user/user_internal.h"

namespace win16 {

namespace {
struct Hook {
  IdleHookProc proc = nullptr;
  void* context = nullptr;
  bool running = false;
};
Hook& H() {
  static Hook hook;
  return hook;
}
}  // namespace

void SetUserIdleHook(IdleHookProc hook, void* context) {
  H().proc = hook;
  H().context = context;
}

bool RunUserIdleHook() {
  Hook& h = H();
  if (!h.proc || h.running)
    return false;
  h.running = true;
  bool acted = h.proc(h.context);
  h.running = false;
  return acted;
}

namespace user {
void ResetIdleHook() {
  H() = Hook{};
}
}  // namespace user

}  // namespace win16
