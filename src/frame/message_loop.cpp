// The message loop and the pump, offering each message to the modeless dialogs first.
#include "frame/message_loop.h"

#include "win16/user.h"

namespace {

// The first listed dialog that takes the message ends its handling; else it is dispatched.
void HandleMessage(MSG* msg) {
  for (WORD i = 0; i < ModelessCount(); ++i) {
    if (IsDialogMessage(ModelessAt(i), msg)) {
      return;
    }
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
}

}  // namespace

WORD RunMessageLoop() {
  MSG msg{};
  while (GetMessage(&msg, HWND(), 0, 0)) {
    HandleMessage(&msg);
  }
  return msg.wParam;
}

BOOL PumpPending() {
  MSG msg{};
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    // WM_QUIT goes through the same handling, which does nothing with it, and is used up here.
    HandleMessage(&msg);
    if (msg.message == WM_QUIT) {
      return FALSE;
    }
  }
  return TRUE;
}
