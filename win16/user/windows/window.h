// The window record as the dialog manager and the controls see it: per-window control state,
// class identity, font, and the system classes that every program can use.
#pragma once

#include "win16/user.h"

namespace win16::user {

// The class name of dialogs created by the dialog manager.
inline constexpr const char* kDialogClassName = "#32770";

// Registers a class that every instance can use (BUTTON, STATIC, LISTBOX, COMBOBOX, the dialog
// class): found whatever instance CreateWindow is given. System classes are part of the system,
// not of a program, so a window-system reset keeps them; registering a name again replaces it.
// The dialog manager registers its classes before it first needs them (IsSystemClass tells).
ATOM RegisterSystemClass(const WNDCLASS& wc);
bool IsSystemClass(LPCSTR className);

// Per-window state of a control or dialog. `destroy` (may be null) runs once, after the
// window's procedure has handled WM_NCDESTROY, or when the data is replaced.
using ControlDataDestructor = void (*)(void* data);
void* GetControlData(HWND hwnd);
void SetControlData(HWND hwnd, void* data, ControlDataDestructor destroy);
// The destructor the data was set with; it tells what kind of record the data is.
ControlDataDestructor GetControlDataDestructor(HWND hwnd);

// The font a window draws with, as WM_SETFONT set it; 0 means the system font.
HFONT GetWindowFont(HWND hwnd);
void SetWindowFont(HWND hwnd, HFONT font);

// The class name compared without case ("button" is "BUTTON").
bool IsWindowClass(HWND hwnd, LPCSTR className);
DWORD GetStyle(HWND hwnd);
void SetStyle(HWND hwnd, DWORD style);  // no messages, no repaint
HINSTANCE GetWindowInstance(HWND hwnd);

// The largest window the platform draws. Coordinates are 16-bit, so every edge of a window must
// lie within -32768..32767; a top-level window keeps a 32-bit surface of its own size, so it is at
// most kMaxSurfaceSide pixels wide and high (64 MB). CreateWindow, MoveWindow and SetWindowPos
// refuse a rectangle beyond these instead of wrapping its edges or allocating for it; a negative
// size counts as 0.
inline constexpr int kMaxSurfaceSide = 4096;
bool WindowRectFits(int x, int y, int width, int height, bool topLevel);

// The top-level window that holds `hwnd` (itself when it is one).
HWND GetTopLevel(HWND hwnd);

// Sends WM_COMMAND (id, MAKELONG(control, code)) from a control to its parent.
void NotifyParent(HWND control, UINT code);

}  // namespace win16::user

namespace win16::user {

// Windows of another running copy of the program (the single-instance link of the two copies)
// carry handles from their own range, so the window calls can tell them from local ones. The
// link installs these operations; the window calls named here hand remote handles to them, and
// FindWindow asks `findWindow` when no local top-level window matches (the first copy's socket
// is a source of the thread's wait, so it answers wherever the thread waits or looks at its
// queue: modal loops, an update's polling, a pause). Any member may be null.
inline constexpr WORD kFirstRemoteHandle = 0xF000;
inline constexpr WORD kLastRemoteHandle = 0xFEFF;
inline bool IsRemoteHandle(HWND hwnd) {
  return hwnd.value >= kFirstRemoteHandle && hwnd.value <= kLastRemoteHandle;
}

struct RemoteWindowOps {
  HWND (*findWindow)(LPCSTR className, LPCSTR caption) = nullptr;
  BOOL (*isWindow)(HWND hwnd) = nullptr;
  BOOL (*isWindowEnabled)(HWND hwnd) = nullptr;
  BOOL (*isWindowVisible)(HWND hwnd) = nullptr;
  BOOL (*isIconic)(HWND hwnd) = nullptr;
  BOOL (*showWindow)(HWND hwnd, int command) = nullptr;
  BOOL (*bringWindowToTop)(HWND hwnd) = nullptr;
};
// The table must outlive its installation; null removes it. A window-system reset keeps it.
void SetRemoteWindowOps(const RemoteWindowOps* ops);
const RemoteWindowOps* GetRemoteWindowOps();

}  // namespace win16::user
