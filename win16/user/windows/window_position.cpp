// Window placement: showing and hiding, moving and sizing, minimising to a desktop icon,
// enabling, z-order, and the coordinate conversions.
#include <algorithm>

#include "win16/gdi.h"
#include "win16/kernel/system_look.h"
#include "win16/user/private/frame_metrics.h"
#include "win16/user/private/input_state.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

// Moving, sizing, minimising and restoring all go through Place, which updates the rectangle,
// client area, surface and damage and only then sends WM_SIZE and WM_MOVE. ShowWindow chooses
// between ShowState, Minimize and Restore, and raises or activates the window afterwards. A
// message handler may destroy the window, so the code keeps the handle and looks the record up
// again after sending. The coordinate and hit-test calls at the end only read what the placement
// calls have stored.
int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}

// Narrows to 16 bits without a check; MoveWindow and SetWindowPos call WindowRectFits beforehand
// so that no edge wraps.
RECT MakeRect(int l, int t, int r, int b) {
  return RECT{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
              static_cast<int16_t>(b)};
}

// The parts of `before` that `after` no longer covers, when both share their top-left corner.
std::vector<RECT> Revealed(const RECT& before, const RECT& after) {
  if (before.left != after.left || before.top != after.top)
    return {before};
  std::vector<RECT> out;
  // The two strips do not overlap: shrinking (0, 0, 100, 80) to (0, 0, 60, 50) gives (60, 0, 100,
  // 80) and (0, 50, 60, 80).
  if (after.right < before.right)
    out.push_back(MakeRect(after.right, before.top, before.right, before.bottom));
  if (after.bottom < before.bottom)
    out.push_back(
        MakeRect(before.left, after.bottom, std::min(after.right, before.right), before.bottom));
  return out;
}

void SendSizeAndMove(HWND hwnd, bool sized, bool moved, UINT sizeKind) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return;
  if (sized) {
    // Set before the send, so that a ShowState running inside the handler does not send the first
    // size again.
    w->sizeSent = true;
    SendMessage(
        hwnd, WM_SIZE, sizeKind,
        MAKELPARAM(static_cast<WORD>(Width(w->client)), static_cast<WORD>(Height(w->client))));
  }
  w = FindWindowRecord(hwnd);
  if (w && moved) {
    // WM_MOVE carries the corner of the client area, not of the window: rect.left 20 with
    // client.left 4 sends 24.
    SendMessage(hwnd, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left),
                           static_cast<WORD>(w->rect.top + w->client.top)));
  }
}

// Moves and sizes without touching z-order or activation.
void Place(Window& w, const RECT& newRect, bool redraw, UINT sizeKind = SIZE_RESTORED) {
  RECT old = w.rect;
  RECT oldClient = w.client;
  if (old.left == newRect.left && old.top == newRect.top && old.right == newRect.right &&
      old.bottom == newRect.bottom)
    return;
  bool visible = IsVisibleChain(w);
  // Where a top-level window was is damaged before it moves: for an icon that takes in its
  // title under it, which the new place does not cover.
  if (!(w.style & WS_CHILD) && visible)
    MarkWindowDamage(w);
  w.rect = newRect;
  RecalcClient(w);
  bool sized = Width(old) != Width(newRect) || Height(old) != Height(newRect);
  bool moved = old.left != newRect.left || old.top != newRect.top;
  HWND hwnd = w.handle;

  if (!(w.style & WS_CHILD)) {
    if (sized && w.surface) {
      // A surface has a fixed size, so a new white one takes over the shared top-left part. Going
      // from 200x100 to 150x120 keeps 150x100 pixels and leaves 20 white rows below.
      auto fresh = std::make_unique<gdi::Surface>(Width(newRect), Height(newRect), 0xFFFFFF);
      int cw = std::min(w.surface->Width(), fresh->Width());
      int ch = std::min(w.surface->Height(), fresh->Height());
      for (int y = 0; y < ch; ++y)
        std::copy(w.surface->Row(y), w.surface->Row(y) + cw, fresh->Row(y));
      w.surface = std::move(fresh);
    }
    if (visible)
      MarkWindowDamage(w);
  } else if (visible && redraw) {
    Window* parent = FindWindowRecord(w.parent);
    if (parent) {
      // A child that only shrank uncovers strips of its parent; one that moved uncovers its whole
      // old rectangle.
      for (const RECT& r : Revealed(old, newRect)) InvalidateScreenArea(*parent, r);
    }
  }

  if (sized || moved) {
    UINT classStyle = w.cls->wc.style;
    // A moved top-level window takes its surface along, but a child has to be painted again at its
    // new place.
    bool whole = moved && (w.style & WS_CHILD);
    whole = whole || ((classStyle & CS_HREDRAW) && Width(old) != Width(newRect));
    whole = whole || ((classStyle & CS_VREDRAW) && Height(old) != Height(newRect));
    if (redraw || whole) {
      if (whole) {
        InvalidateWindowRect(w, nullptr, true, true);
      } else if (sized) {
        w.ncPaintPending = true;
        NotePaintMayBePending();
        RECT oldC = MakeRect(0, 0, Width(oldClient), Height(oldClient));
        RECT newC = MakeRect(0, 0, Width(w.client), Height(w.client));
        // The arguments are swapped on purpose to get the area gained: growing from 100x50 to
        // 120x50 invalidates (100, 0, 120, 50).
        for (const RECT& r : Revealed(newC, oldC)) InvalidateWindowRect(w, &r, true, false);
      }
    }
  }
  // Sent last, when the rectangle, client area and surface already agree, and through the saved
  // handle.
  SendSizeAndMove(hwnd, sized, moved, sizeKind);
}

bool SlotTaken(const Window& self, const RECT& r) {
  for (auto& [h, other] : windowSet().windows)
    if (other.get() != &self && other->iconic && other->rect.left == r.left &&
        other->rect.top == r.top)
      return true;
  return false;
}

// Windows 95 without a taskbar: the minimised caption bars side by side from the bottom left,
// a row above the last when the bottom one is full.
RECT MinimizedBarSlot(const Window& self) {
  SIZE bar = MinimizedBarSize();
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int perRow = std::max(1, sw / bar.cx);
  for (int slot = 0; slot < 256; ++slot) {
    int x = (slot % perRow) * bar.cx, y = sh - (slot / perRow + 1) * bar.cy;
    RECT r = MakeRect(x, y, x + bar.cx, y + bar.cy);
    if (!SlotTaken(self, r))
      return r;
  }
  return MakeRect(0, sh - bar.cy, bar.cx, sh);
}

RECT IconSlot(const Window& self) {
  if (Windows95Look())
    return MinimizedBarSlot(self);
  int spacing = GetSystemMetrics(SM_CXICONSPACING);
  if (spacing <= 0)
    spacing = 64;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int icon = GetSystemMetrics(SM_CXICON);
  if (icon <= 0)
    icon = 32;
  int perRow = std::max(1, sw / spacing);
  for (int slot = 0; slot < 256; ++slot) {
    int x = (slot % perRow) * spacing + (spacing - icon) / 2;
    // Rows of the icon spacing from the bottom, leaving room under each icon for a title
    // wrapped onto three lines.
    int rowHeight = std::max(icon + 28, static_cast<int>(GetSystemMetrics(SM_CYICONSPACING)));
    int y = sh - (slot / perRow) * rowHeight - (icon + 44);
    RECT r = MakeRect(x, y, x + icon, y + icon);
    if (!SlotTaken(self, r))
      return r;
  }
  return MakeRect(0, sh - icon, icon, sh);
}

void ShowState(Window& w, bool show) {
  HWND hwnd = w.handle;
  bool wasVisible = (w.style & WS_VISIBLE) != 0;
  if (wasVisible == show)
    return;
  SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  Window* r = FindWindowRecord(hwnd);
  if (!r)
    return;
  if (show) {
    r->style |= WS_VISIBLE;
    NotePaintMayBePending();
    if (!r->sizeSent)
      SendSizeAndMove(hwnd, true, true, SIZE_RESTORED);
    if ((r = FindWindowRecord(hwnd)) && IsVisibleChain(*r)) {
      InvalidateWindowRect(*r, nullptr, true, true);
      MarkWindowDamage(*r);
    }
  } else {
    bool chainVisible = IsVisibleChain(*r);
    r->style &= ~WS_VISIBLE;
    if (chainVisible) {
      if (r->style & WS_CHILD) {
        if (Window* p = FindWindowRecord(r->parent))
          InvalidateScreenArea(*p, r->rect);
      } else {
        MarkWindowDamage(*r);  // an icon's title too
      }
    }
    if (HWND focus = RecordedFocus(); focus && (focus == hwnd || IsChild(hwnd, focus))) {
      if (r->style & WS_CHILD)
        SetFocus(r->parent);
      else
        SetFocus(HWND());
    }
    if (HWND capture = RecordedCapture(); capture && (capture == hwnd || IsChild(hwnd, capture)))
      ReleaseCapture();
  }
}

void Minimize(Window& w) {
  if (w.iconic)
    return;
  HWND hwnd = w.handle;
  w.restoreRect = w.rect;
  w.iconic = true;
  w.style |= WS_MINIMIZE;
  if (HWND focus = RecordedFocus(); focus && (focus == hwnd || IsChild(hwnd, focus))) {
    w.lastFocus = focus;
    SetFocus(HWND());
  }
  if (Window* r = FindWindowRecord(hwnd)) {
    RECT slot = IconSlot(*r);
    Place(*r, slot, true, SIZE_MINIMIZED);
    if ((r = FindWindowRecord(hwnd)))
      InvalidateWindowRect(*r, nullptr, true, true);
  }
}

void Restore(Window& w) {
  if (!w.iconic)
    return;
  HWND hwnd = w.handle;
  if (IsVisibleChain(w))
    MarkWindowDamage(w);  // the icon and its title, while it is still an icon
  w.iconic = false;
  w.style &= ~WS_MINIMIZE;
  NotePaintMayBePending();  // its children paint again
  RECT back = w.restoreRect;
  Place(w, back, true);
  if (Window* r = FindWindowRecord(hwnd))
    InvalidateWindowRect(*r, nullptr, true, true);
  // A window that stayed active while minimised gets back the focus it gave up then.
  Window* r = FindWindowRecord(hwnd);
  if (r && RecordedActive() == hwnd && !RecordedFocus()) {
    HWND last = r->lastFocus;
    SetFocus(last && IsWindow(last) && IsChild(hwnd, last) ? last : hwnd);
  }
}

}  // namespace

bool WindowRectFits(int x, int y, int width, int height, bool topLevel) {
  constexpr int kLow = -32768, kHigh = 32767;
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Comparing with kHigh - x avoids adding two large numbers. At x = 32000 a width of 767 still
  // fits and 768 is refused.
  if (x < kLow || y < kLow || x > kHigh || y > kHigh || width > kHigh - x || height > kHigh - y)
    return false;
  return !topLevel || (width <= kMaxSurfaceSide && height <= kMaxSurfaceSide);
}

}  // namespace win16::user

using namespace win16::user;

BOOL ShowWindow(HWND hwnd, int command) {
  if (IsRemoteHandle(hwnd)) {
    const RemoteWindowOps* ops = GetRemoteWindowOps();
    return ops && ops->showWindow ? ops->showWindow(hwnd, command) : FALSE;
  }
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  bool topLevel = !(w->style & WS_CHILD);
  bool activate = false;
  switch (command) {
    case SW_HIDE:
      ShowState(*w, false);
      if (topLevel && RecordedActive() == hwnd)
        ActivateNextAfter(FindWindowRecord(hwnd));
      if (topLevel && wasVisible)
        FlushDisplay();  // gone from the screen at once
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (topLevel)
        Minimize(*w);
      if ((w = FindWindowRecord(hwnd)))
        ShowState(*w, true);
      if (topLevel && command == SW_MINIMIZE && RecordedActive() == hwnd)
        ActivateNextAfter(FindWindowRecord(hwnd), true);
      activate = command == SW_SHOWMINIMIZED;
      break;
    case SW_SHOWMAXIMIZED:
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      if (w->iconic)
        Restore(*w);
      if ((w = FindWindowRecord(hwnd)))
        ShowState(*w, true);
      activate = true;
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      if ((w = FindWindowRecord(hwnd)))
        ShowState(*w, true);
      if (topLevel)
        RaiseTopLevel(hwnd);
      break;
    case SW_SHOW:
    default:
      ShowState(*w, true);
      activate = true;
      break;
  }
  w = FindWindowRecord(hwnd);
  if (w && topLevel && activate) {
    RaiseTopLevel(hwnd);
    MarkWindowDamage(*w);
    if (!(w->style & WS_DISABLED))
      ActivateWindow(w, WA_ACTIVE);
  }
  return wasVisible;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return FALSE;
  if (width < 0)
    width = 0;
  if (height < 0)
    height = 0;
  if (!WindowRectFits(x, y, width, height, !(w->style & WS_CHILD)))
    return FALSE;
  Place(*w, MakeRect(x, y, x + width, y + height), repaint != 0);
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return FALSE;
  bool topLevel = !(w->style & WS_CHILD);
  int left = w->rect.left, top = w->rect.top;
  int width = Width(w->rect), height = Height(w->rect);
  if (!(flags & SWP_NOMOVE)) {
    left = x;
    top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    width = std::max(cx, 0);
    height = std::max(cy, 0);
  }
  if (!WindowRectFits(left, top, width, height, topLevel))
    return FALSE;
  RECT r = MakeRect(left, top, left + width, top + height);
  if (!(flags & SWP_NOZORDER)) {
    std::vector<HWND>* list = &windowSet().topLevels;
    if (!topLevel) {
      Window* p = FindWindowRecord(w->parent);
      list = p ? &p->children : nullptr;
    }
    if (list) {
      if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
        if (topLevel) {
          RaiseTopLevel(hwnd);
        } else {
          std::erase(*list, hwnd);
          list->insert(list->begin(), hwnd);
        }
      } else if (insertAfter == HWND_BOTTOM) {
        std::erase(*list, hwnd);
        list->push_back(hwnd);
      } else if (insertAfter != HWND_NOTOPMOST && insertAfter != hwnd) {
        auto it = std::find(list->begin(), list->end(), insertAfter);
        if (it != list->end()) {
          std::erase(*list, hwnd);
          it = std::find(list->begin(), list->end(), insertAfter);
          list->insert(it + 1, hwnd);
        }
      }
      if (!topLevel)
        NoteChildrenChanged();  // the order GetDlgItem searches in
      if (IsVisibleChain(*w)) {
        if (topLevel)
          MarkWindowDamage(*w);
        else
          InvalidateWindowRect(*w, nullptr, true, true);
      }
    }
  }
  if ((flags & SWP_FRAMECHANGED) && (w = FindWindowRecord(hwnd))) {
    RecalcClient(*w);
    InvalidateWindowRect(*w, nullptr, true, true);
  }
  if ((w = FindWindowRecord(hwnd)))
    Place(*w, r, !(flags & SWP_NOREDRAW));
  if (flags & SWP_HIDEWINDOW)
    ShowWindow(hwnd, SW_HIDE);
  if (flags & SWP_SHOWWINDOW)
    ShowWindow(hwnd, SW_SHOWNA);
  w = FindWindowRecord(hwnd);
  if (w && topLevel && !(flags & SWP_NOACTIVATE) && IsVisibleChain(*w) && !(w->style & WS_DISABLED))
    ActivateWindow(w, WA_ACTIVE);
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  if (IsRemoteHandle(hwnd)) {
    const RemoteWindowOps* ops = GetRemoteWindowOps();
    return ops && ops->bringWindowToTop ? ops->bringWindowToTop(hwnd) : FALSE;
  }
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return FALSE;
  // The zeros are ignored because of the two flags. Without SWP_NOACTIVATE, a visible and enabled
  // top-level window is also activated.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if ((enable != 0) == !wasDisabled)
    return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    if (HWND focus = RecordedFocus(); focus && (focus == hwnd || IsChild(hwnd, focus)))
      SetFocus(HWND());
    if (HWND capture = RecordedCapture(); capture && (capture == hwnd || IsChild(hwnd, capture)))
      SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    if (DragWindow() == hwnd)
      CancelDrag();
  }
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

void GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = FindWindowRecord(hwnd);
  if (!rect)
    return;
  *rect = w ? ScreenRect(*w) : RECT{0, 0, 0, 0};
}

void GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = FindWindowRecord(hwnd);
  if (!rect)
    return;
  *rect = w ? MakeRect(0, 0, Width(w->client), Height(w->client)) : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !point)
    return;
  POINT o = ClientOrigin(*w);
  point->x = static_cast<int16_t>(point->x + o.x);
  point->y = static_cast<int16_t>(point->y + o.y);
}

void ScreenToClient(HWND hwnd, POINT* point) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !point)
    return;
  POINT o = ClientOrigin(*w);
  point->x = static_cast<int16_t>(point->x - o.x);
  point->y = static_cast<int16_t>(point->y - o.y);
}

// A null window stands for the screen: with `from` null the points are taken as screen
// coordinates, with `to` null they are left as such.
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  if (!points)
    return;
  for (UINT i = 0; i < count; ++i) {
    if (from)
      ClientToScreen(from, &points[i]);
    if (to)
      ScreenToClient(to, &points[i]);
  }
}

namespace {

// The right and bottom edges lie outside, so two windows side by side never both claim a point.
bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

HWND DeepestChild(Window& w, POINT screen) {
  RECT client = ScreenRect(w);
  POINT o = ClientOrigin(w);
  client = MakeRect(o.x, o.y, o.x + Width(w.client), o.y + Height(w.client));
  // A point on the frame belongs to the window itself, not to a child.
  if (!Contains(client, screen))
    return w.handle;
  for (HWND c : w.children) {
    Window* cw = FindWindowRecord(c);
    // Hidden and disabled children let the point through to a sibling behind them or to the
    // parent.
    if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED))
      continue;
    if (Contains(ScreenRect(*cw), screen))
      return DeepestChild(*cw, screen);
  }
  return w.handle;
}

}  // namespace

HWND WindowFromPoint(POINT point) {
  for (HWND t : windowSet().topLevels) {
    Window* w = FindWindowRecord(t);
    if (!w || !(w->style & WS_VISIBLE))
      continue;
    if (Contains(ScreenRect(*w), point))
      return DeepestChild(*w, point);
  }
  return HWND();
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Window* w = FindWindowRecord(parent);
  if (!w)
    return HWND();
  if (!Contains(MakeRect(0, 0, Width(w->client), Height(w->client)), point))
    return HWND();
  // Looks at direct children only and, unlike DeepestChild, includes hidden and disabled ones. The
  // point and the child rectangles are both in the parent's client coordinates, so nothing is
  // converted.
  for (HWND c : w->children) {
    Window* cw = FindWindowRecord(c);
    if (cw && Contains(cw->rect, point))
      return c;
  }
  return parent;
}
