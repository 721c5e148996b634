// Invalidation and painting of windows, the damage that reaches the display, and the desktop's
// backend and presents as the window layer's files reach them.
#pragma once

#include "win16/display/backend.h"
#include "win16/kernel/clock.h"
#include "win16/user.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

// Painting.
void InvalidateWindowRect(Window& w, const RECT* clientRect, bool erase, bool frameToo,
                          bool fromParent = false);
void InvalidateScreenArea(Window& parent, const RECT& parentClientRect);
Window* FindWindowToPaint(HWND filter);  // parents before children; null when none
// Some window may need painting: set by whatever can make one need it (invalidation, a window
// shown, restored, restyled or drawing again), cleared by a search that finds none, so that a
// look at the queue walks the windows only when there may be something to find.
inline constinit bool paintMayBePending = true;
inline void NotePaintMayBePending() {
  paintMayBePending = true;
}
void MarkDamage(const RECT& screen);
void MarkWindowDamage(const Window& w);
void EnsureSurface(Window& w);
HDC MakeWindowDC(Window& w, bool wholeWindow, const RECT* clipClient);

// Desktop.
void EnsureDesktop();
// The open desktop's backend, null while none is open. A plain pointer, set by the desktop as it
// opens and closes: every look at the queue asks it for input.
inline constinit display::Backend* openBackend = nullptr;
inline display::Backend* Backend() {
  return openBackend;
}
void PollBackend();
void FlushDisplay();
// Whether a present may be due, kept by the desktop where the look at the queue reads it without
// a call: `pending` while anything changed or composed is not yet presented; `waitingCoarse`
// while a present waits for the refresh (on the host's clock only), when until the coarse clock
// shows `coarseNotBefore` it surely is not due, and a look need not read the exact clock.
struct PresentGate {
  bool pending = false;
  bool waitingCoarse = false;
  DWORD coarseNotBefore = 0;
};
inline constinit PresentGate presentGate;
void FlushDisplayNow(DWORD coarseNow);  // presents if the refresh allows
// FlushDisplay with the caller's reading of the coarse clock.
inline void FlushDisplayAt(DWORD coarseNow) {
  const PresentGate& g = presentGate;
  if (!g.pending)
    return;
  if (g.waitingCoarse && !clock_detail::clockState.isVirtual &&
      static_cast<int32_t>(coarseNow - g.coarseNotBefore) < 0)
    return;
  FlushDisplayNow(coarseNow);
}

// Icons drawn for minimised windows.
HICON ClassIcon(const Window& w);

}  // namespace win16::user
