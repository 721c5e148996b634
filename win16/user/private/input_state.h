// The records of the queue and timers and of input and focus, both owned by input/, and the calls
// of focus, activation, input, timers and the cursor that the window layer's files share.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

#include "win16/display/backend.h"
#include "win16/gdi/surface.h"
#include "win16/user.h"
#include "win16/user/private/made_on_first_use.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

struct Timer {
  HWND hwnd;
  UINT id = 0;
  DWORD elapse = 0;
  TIMERPROC proc = nullptr;
  DWORD due = 0;
};

// One input record as polled, with the key state right after it.
struct RawInput {
  display::InputEvent event;
  DWORD time = 0;
  std::array<BYTE, 256> keys{};
};

// The queue's record: what is posted, the input polled and not yet made messages, the timers, and
// the message being handled.
struct QueueState {
  std::deque<MSG> posted;
  std::deque<RawInput> rawInput;
  std::vector<Timer> timers;
  UINT nextTimerId = 1;
  DWORD lastMessagePos = 0;
  LONG lastMessageTime = 0;
  // The thread that opened the desktop: the program's thread, whose queue this is.
  std::thread::id programThread;
};
inline constinit MadeOnFirstUse<QueueState> queueState;

// The input's record: focus, activation and capture, the keys, the cursor, the last click and
// the drag.
struct InputState {
  HWND focus;
  HWND active;
  HWND capture;
  std::array<BYTE, 256> asyncKeys{};  // bit 7 down, bit 0 toggled
  std::array<BYTE, 256> syncKeys{};   // as of the message being handled
  POINT cursorPos{0, 0};

  // Double-click detection.
  DWORD lastClickTime = 0;
  POINT lastClickPos{-100, -100};
  int lastClickButton = 0;
  HWND lastClickWindow;
  bool lastClickWasDouble = false;

  // Moving a window by its caption, or a desktop icon; an icon being dragged shows as the image
  // that WM_QUERYDRAGICON gave (or its class icon) under the mouse, and moves when it is dropped.
  HWND dragWindow;
  POINT dragOffset{0, 0};
  HICON dragIcon;
};
inline constinit MadeOnFirstUse<InputState> inputState;

// The queue as the desktop opens and closes it: the calling thread becomes the program's, and
// the queue forgets its messages and timers.
void AdoptProgramThread();
void ResetQueue();
void KillWindowTimers(HWND hwnd);  // a window's timers, as it goes

// The handles the input holds as recorded, live or not (GetFocus and the like answer only live
// windows), for the windows' own files.
HWND RecordedFocus();
HWND RecordedActive();
HWND RecordedCapture();
// Forgetting without a message: a window that goes is no longer focus, active, captured, dragged
// or the last one clicked; the focus or activation that a window being destroyed had.
void ForgetWindowInput(HWND hwnd);
void ForgetFocus();
void ForgetActive();
void ResetInput();  // as the desktop closes

// Focus and activation.
void ActivateWindow(Window* w, UINT how);
// Activates the window that follows `leaving`: its owner, else the topmost eligible window. With
// none, `leaving` is deactivated, unless `keepWhenAlone` (a minimised window that is the only
// one stays active, so the keyboard still reaches its system menu).
void ActivateNextAfter(Window* leaving, bool keepWhenAlone = false);
void FixFocusAfterLoss(Window& gone);

// Input.
bool ProcessRawInput(MSG* out, HWND filter, UINT first, UINT last, bool remove);
POINT CursorPosition();
void SetCursorPosition(POINT at);  // where the desktop puts it as it opens, with no message

// Dragging a top-level window, from where the mouse holds it (`offset` from its corner); `icon`
// if it is dragged as that image.
void BeginDrag(HWND hwnd, POINT offset, HICON icon);
HWND DragWindow();
// The image of an icon being dragged, null when none is; `offset`: the mouse's from its corner.
HICON DragImage(POINT* offset);
void SetDragImage(HICON icon);
void CancelDrag();

// Timers.
bool TakeDueTimer(MSG* out, HWND filter, bool remove);

// Cursor.
HCURSOR ClassCursor(const Window& w);
const gdi::Surface* CursorImage(HCURSOR cursor, POINT* hotSpot, const std::vector<uint8_t>** mask);
int CursorCount();
HCURSOR CurrentCursor();
void ResetCursors();

}  // namespace win16::user
