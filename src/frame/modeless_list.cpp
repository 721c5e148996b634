// The modeless dialogs that get the dialog keyboard handling, in the order they registered.
#include "frame/message_loop.h"

namespace {

HWND modeless[kMaxModeless];
WORD modelessCount = 0;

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
