// The message loop and pump, and the list of modeless dialogs that receive dialog keys.
#include "frame/message_loop.h"

#include "win16/user.h"

namespace {

HWND modeless[kMaxModeless];
WORD modelessCount = 0;

// The first listed dialog that takes the message ends its handling; else it is dispatched.
void HandleMessage(MSG* msg) {
  for (WORD i = 0; i < modelessCount; ++i) {
    if (IsDialogMessage(modeless[i], msg)) {
      return;
    }
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
}

}  // namespace

BOOL RegisterModeless(HWND window) {
  if (modelessCount >= kMaxModeless) {
    return FALSE;
  }
  modeless[modelessCount++] = window;
  return TRUE;
}

BOOL UnregisterModeless(HWND window) {
  for (WORD i = 0; i < modelessCount; ++i) {
    if (modeless[i] == window) {
      for (WORD j = i; j + 1 < modelessCount; ++j) {
        modeless[j] = modeless[j + 1];
      }
      modeless[--modelessCount] = HWND();
      return TRUE;
    }
  }
  return FALSE;
}

WORD ModelessCount() {
  return modelessCount;
}

HWND ModelessAt(WORD index) {
  return index < modelessCount ? modeless[index] : HWND();
}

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
