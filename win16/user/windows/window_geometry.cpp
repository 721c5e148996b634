// Where windows are and whether they show: origins, screen rectangles, the chains of visible
// and enabled parents, the client area from WM_NCCALCSIZE, and sending to a known window.
#include <strings.h>

#include "win16/gdi.h"
#include "win16/user/private/dialog_internal.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

// Answers questions about a window by walking up its parents. A child's rectangle is relative to
// its parent's client area and a top-level one to the screen, so WindowOrigin and ClientOrigin
// call each other up the chain until a top-level window ends it. They rely on the stored client
// rectangle, which RecalcClient must refresh when the window's size changes.
Window* TopLevelOf(Window* w) {
  while (w && (w->style & WS_CHILD)) w = FindWindowRecord(w->parent);
  return w;
}

POINT WindowOrigin(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  if (w.style & WS_CHILD) {
    if (Window* parent = FindWindowRecord(w.parent)) {
      POINT o = ClientOrigin(*parent);
      // With the parent's client area at (100, 80), a child at (10, 5) starts at (110, 85) on the
      // screen.
      p.x = static_cast<int16_t>(p.x + o.x);
      p.y = static_cast<int16_t>(p.y + o.y);
    }
  }
  return p;
}

POINT ClientOrigin(const Window& w) {
  POINT p = WindowOrigin(w);
  return POINT{static_cast<int16_t>(p.x + w.client.left), static_cast<int16_t>(p.y + w.client.top)};
}

RECT ScreenRect(const Window& w) {
  POINT p = WindowOrigin(w);
  return RECT{p.x, p.y, static_cast<int16_t>(p.x + w.rect.right - w.rect.left),
              static_cast<int16_t>(p.y + w.rect.bottom - w.rect.top)};
}

bool IsVisibleChain(const Window& w) {
  const Window* p = &w;
  while (p) {
    if (!(p->style & WS_VISIBLE))
      return false;
    if (!(p->style & WS_CHILD))
      return true;
    p = FindWindowRecord(p->parent);
  }
  // A child whose parent has no record counts as not visible.
  return false;
}

bool IsEnabledChain(const Window& w) {
  const Window* p = &w;
  while (p) {
    if (p->style & WS_DISABLED)
      return false;
    if (!(p->style & WS_CHILD))
      return true;
    p = FindWindowRecord(p->parent);
  }
  return false;
}

bool IsDialogWindow(const Window& w) {
  return strcasecmp(w.cls->name.c_str(), kDialogClassName) == 0;
}

LRESULT Send(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = w.proc;
  return proc ? proc(w.handle, message, wParam, lParam) : 0;
}

void RecalcClient(Window& w) {
  RECT r{0, 0, static_cast<int16_t>(w.rect.right - w.rect.left),
         static_cast<int16_t>(w.rect.bottom - w.rect.top)};
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = r;
  // The procedure edits the rectangle in place. It starts at (0, 0), so the resulting client.left
  // and client.top are offsets from the window's corner.
  Send(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
  RECT c = params.rgrc[0];
  // A window smaller than its frame may come back inverted; it is cut to an empty area so that
  // widths never go negative.
  if (c.right < c.left)
    c.right = c.left;
  if (c.bottom < c.top)
    c.bottom = c.top;
  w.client = c;
}

}  // namespace win16::user
