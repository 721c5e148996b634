// The frame values: instance handle, main window, application icon and the -N switch.
#include "frame/frame_values.h"

namespace {

HINSTANCE appInstance;
HWND mainWindow;

}  // namespace

HICON AppIcon;
WORD VendorOnlySwitch = 0;

HINSTANCE GetAppInstance() {
  return appInstance;
}
void SetAppInstance(HINSTANCE instance) {
  appInstance = instance;
}

void SetMainWindow(HWND window) {
  mainWindow = window;
}
HWND GetMainWindow() {
  return mainWindow;
}
