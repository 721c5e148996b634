// Frame set-up and shutdown, and the hand-over to a copy of the program that already runs.
#include "frame/startup.h"

#include "frame/fonts.h"
#include "frame/frame_values.h"
#include "frame/look_3d.h"
#include "frame/resources.h"
#include "win16/user.h"

namespace {

constexpr int kClassNameSize = 100;
constexpr int kCaptionSize = 200;

// Resolves one argument into `buffer` where it is an id. False when its string is missing.
bool ResolveText(TextOrId text, LPSTR buffer, int size, LPCSTR* resolved) {
  if (text == kNoText) {
    *resolved = nullptr;
    return true;
  }
  if (!IS_INTRESOURCE(text)) {
    *resolved = text;
    return true;
  }
  *resolved = buffer;
  auto id = static_cast<UINT>(reinterpret_cast<uintptr_t>(text));
  return LoadText(id, buffer, size) != 0;
}

}  // namespace

BOOL InitFrame(HINSTANCE instance) {
  if (GetAppInstance()) {
    return TRUE;
  }
  SetAppInstance(instance);
  SetupFonts();
  Enable3D();
  return TRUE;
}

void ExitFrame() {
  Disable3D();
  DeleteFonts();
}

HWND FindWindowByText(TextOrId className, TextOrId caption) {
  char classBuffer[kClassNameSize];
  char captionBuffer[kCaptionSize];
  LPCSTR classText = nullptr;
  LPCSTR captionText = nullptr;
  if (!ResolveText(className, classBuffer, sizeof classBuffer, &classText)) {
    return HWND();
  }
  if (!ResolveText(caption, captionBuffer, sizeof captionBuffer, &captionText)) {
    return HWND();
  }
  return FindWindow(classText, captionText);
}

HWND ActivateWindow(HWND window) {
  if (!window || !IsWindow(window) || !IsWindowEnabled(window) || !IsWindowVisible(window)) {
    return HWND();
  }
  if (IsIconic(window)) {
    ShowWindow(window, SW_RESTORE);
  }
  BringWindowToTop(window);
  return window;
}
