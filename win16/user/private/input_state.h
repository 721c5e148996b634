// The records of input and timers, and the calls of focus, activation, input, timers and the
// cursor that the window layer's files share.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "win16/display/backend.h"
#include "win16/gdi/surface.h"
#include "win16/user.h"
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

// Focus and activation.
void ActivateWindow(Window* w, UINT how);
// Activates the window that follows `leaving`: its owner, else the topmost eligible window. With
// none, `leaving` is deactivated, unless `keepWhenAlone` (a minimised window that is the only
// one stays active, so the keyboard still reaches its system menu).
void ActivateNextAfter(Window* leaving, bool keepWhenAlone = false);
void FixFocusAfterLoss(Window& gone);

// Input.
bool ProcessRawInput(MSG* out, HWND filter, UINT first, UINT last, bool remove);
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
