// The frames of windows: their insets, caption boxes and hit tests in the system's look, and
// the system menu.
#pragma once

#include "win16/user.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

// The frame: insets and caption, from the styles.
struct FrameMetrics {
  int left = 0, top = 0, right = 0, bottom = 0;  // the client's insets inside the window
  int border = 0;                                // thickness of the outer frame on each side
  bool caption = false;
  RECT captionRect{};  // relative to the window's top-left
  RECT sysMenuRect{};
  RECT minRect{};
  RECT maxRect{};
  RECT closeRect{};  // the Windows 95 look only
};
// The frame of the system's look (frame.cpp for Windows 3.1, frame_95.cpp for Windows 95).
FrameMetrics ComputeFrame(const Window& w);
int FrameHitTest(const Window& w, POINT screen);
void PaintFrame(Window& w);
FrameMetrics ComputeFrame95(const Window& w);
void PaintFrame95(Window& w);
// The Windows 95 look has no desktop icons: a minimised window is its caption bar, this wide and
// high, and the minimised windows stand side by side along the bottom of the desktop.
SIZE MinimizedBarSize();
// Whether the caption shows the small icon: not for a dialog frame (DS_MODALFRAME,
// WS_EX_DLGMODALFRAME), which message boxes have too.
bool HasCaptionIcon95(const Window& w);
// Whether a window has the modal dialog frame (DS_MODALFRAME, WS_EX_DLGMODALFRAME, or a
// dialog frame without a border).
bool HasModalFrame(const Window& w);
void ShowSystemMenu(HWND hwnd);
// Whether the system menu's command (SC_CLOSE, ...) can be chosen now; the caption boxes that
// stand for it are disabled where it is not.
bool SystemMenuCommandEnabled(const Window& w, UINT command);
void ResetSystemMenu();  // as the desktop closes

}  // namespace win16::user
