// Which look a window is drawn in: flat white by default, grey 3-D for DS_3DLOOK dialogs and
// for the windows of an instance that the 3-D controls library has registered; and the look
// and font of the system's own dialogs in the system's look (win16/kernel/system_look.h).
#pragma once

#include <string>

#include "win16/types.h"

namespace win16 {

// Called by the 3-D controls library when an instance registers (true) or unregisters (false).
void SetInstance3DLook(HINSTANCE instance, bool on);
bool Instance3DLook(HINSTANCE instance);

// True when `hwnd` is drawn in the grey 3-D look: its top-level window is a dialog with
// DS_3DLOOK, or the window (or its top-level window) belongs to a registered instance.
bool Uses3DLook(HWND hwnd);

// Whether the system's own dialogs (message boxes) of a task are drawn in 3-D: always in the
// Windows 95 look; in the Windows 3.1 look when the task's instance registered with the 3-D
// controls library, which subclasses every dialog of the task, the system's included.
bool SystemDialogsIn3D(HINSTANCE task);

// The face and point size of the system's own 3-D dialogs: the GUI font where the system has
// one, else in the Windows 95 look its interface font. False: they keep the system font.
bool SystemDialogFont(std::string& face, WORD& points);

namespace user {
void ResetLook();  // forgets the instances' 3-D looks, as the desktop closes
}  // namespace user

}  // namespace win16
