// Which look a window is drawn in: flat white by default, grey 3-D for DS_3DLOOK dialogs and
// for the windows of an instance that the 3-D controls library has registered.
#pragma once

#include "win16/types.h"

namespace win16 {

// Called by the 3-D controls library when an instance registers (true) or unregisters (false).
void SetInstance3DLook(HINSTANCE instance, bool on);
bool Instance3DLook(HINSTANCE instance);

// True when `hwnd` is drawn in the grey 3-D look: its top-level window is a dialog with
// DS_3DLOOK, or the window (or its top-level window) belongs to a registered instance.
bool Uses3DLook(HWND hwnd);

}  // namespace win16
