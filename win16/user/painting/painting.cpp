// Painting: update rectangles, invalidation that reaches overlapping children and siblings,
// BeginPaint/EndPaint with the background erase, and DCs on the top-level window's surface.
#include <algorithm>
#include <map>

#include "win16/gdi/platform_gdi.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

bool Empty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// Any result without area becomes all zeros, so callers never see an inverted rectangle.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (Empty(r))
    r = RECT{0, 0, 0, 0};
  return r;
}

// Gives the bounding rectangle, which can take in area that neither operand covers: {0,0,10,10}
// and {20,20,30,30} give {0,0,30,30}. An empty operand is ignored, so its position does not
// stretch the result.
RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a))
    return b;
  if (Empty(b))
    return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The sums are made as int and cut back to 16 bits, so a moved edge must stay within -32768 to
// 32767 to keep its meaning.
RECT Offset(RECT r, int dx, int dy) {
  r.left = static_cast<int16_t>(r.left + dx);
  r.right = static_cast<int16_t>(r.right + dx);
  r.top = static_cast<int16_t>(r.top + dy);
  r.bottom = static_cast<int16_t>(r.bottom + dy);
  return r;
}

RECT ClientBounds(const Window& w) {
  return RECT{0, 0, static_cast<int16_t>(w.client.right - w.client.left),
              static_cast<int16_t>(w.client.bottom - w.client.top)};
}

// A child's part of an area given in its parent's client coordinates, in the child's client
// coordinates (its frame lies at negative coordinates).
RECT ChildPart(const Window& child, const RECT& inParent) {
  RECT part = Intersect(inParent, child.rect);
  // The client origin in the parent is the child's position plus its client offset. For a child at
  // {10,20,110,70} with client offset (2,3), the area {0,0,50,50} is cut to {10,20,50,50} and
  // becomes {-2,-3,38,27}.
  return Offset(part, -(child.rect.left + child.client.left), -(child.rect.top + child.client.top));
}

// Maps a DC's value to the window it was made for. MakeWindowDC adds the entry and ReleaseDC
// removes it; a DC that is not listed is released with DeleteDC instead.
std::map<WORD, HWND>& DcOwners() {
  static std::map<WORD, HWND> owners;
  return owners;
}

// Searches depth first, the window before its children. A hidden window, or one with redraw off,
// hides its whole subtree from the search.
Window* FindPaint(Window& w, HWND filter, bool inFilter) {
  if (!(w.style & WS_VISIBLE) || w.redrawOff)
    return nullptr;
  // Once the filter window is reached, everything below it matches too. Windows outside it are
  // still walked, because the filter window may lie beneath them.
  inFilter = inFilter || !filter || w.handle == filter;
  if (inFilter && (w.hasUpdate || w.ncPaintPending))
    return &w;
  if (w.iconic)
    return nullptr;  // a minimised window shows its icon, not its children
  // The child list runs from topmost to bottommost, so walking it backwards paints the lower
  // siblings first and the upper ones over them.
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
    Window* c = FindWindowRecord(*it);
    if (!c)
      continue;
    if (Window* found = FindPaint(*c, filter, inFilter))
      return found;
  }
  return nullptr;
}

}  // namespace

void InvalidateWindowRect(Window& w, const RECT* clientRect, bool erase, bool frameToo,
                          bool fromParent) {
  RECT full = ClientBounds(w);
  // The update is limited to the client area, but children are cut against the unclipped rectangle
  // further down. A rectangle that lies only in the frame therefore adds no update here.
  RECT r = clientRect ? Intersect(*clientRect, full) : full;
  // Without this flag FindWindowToPaint returns at once and the new update would not be found.
  NotePaintMayBePending();
  if (frameToo)
    w.ncPaintPending = true;
  if (!Empty(r)) {
    w.update = w.hasUpdate ? Union(w.update, r) : r;
    w.hasUpdate = true;
    if (erase)
      w.erasePending = true;
  }
  // What the window paints covers its children there, so they paint again after it.
  RECT area = clientRect ? *clientRect : full;
  // With the frame included and no rectangle given, the area is the whole window in client
  // coordinates, so it starts at the negative of the client offset.
  if (frameToo && !clientRect)
    area = Offset(RECT{0, 0, static_cast<int16_t>(w.rect.right - w.rect.left),
                       static_cast<int16_t>(w.rect.bottom - w.rect.top)},
                  -w.client.left, -w.client.top);
  for (HWND c : w.iconic ? std::vector<HWND>{} : w.children) {
    Window* cw = FindWindowRecord(c);
    if (!cw || !(cw->style & WS_VISIBLE))
      continue;
    RECT cut = Intersect(area, cw->rect);
    if (Empty(cut))
      continue;
    RECT part = ChildPart(*cw, cut);
    // A child repaints its frame as well as the covered part. Passing true for fromParent keeps
    // the recursion going downwards only; otherwise overlapping siblings would invalidate each
    // other again.
    InvalidateWindowRect(*cw, &part, erase, true, true);
  }
  // Siblings above this child that overlap it (a group box over its controls) are drawn again
  // after it.
  if (!fromParent && (w.style & WS_CHILD)) {
    Window* parent = FindWindowRecord(w.parent);
    if (!parent)
      return;
    // Brings the area into the parent's client coordinates, where the siblings' rectangles are:
    // the client offset is added first unless the frame is included, then the window's position.
    RECT inParent = Offset(frameToo ? RECT{0, 0, static_cast<int16_t>(w.rect.right - w.rect.left),
                                           static_cast<int16_t>(w.rect.bottom - w.rect.top)}
                                    : Offset(r, w.client.left, w.client.top),
                           w.rect.left, w.rect.top);
    for (HWND s : parent->children) {
      // Siblings listed before this window lie above it; those after it are below and need no
      // repaint.
      if (s == w.handle)
        break;
      Window* sw = FindWindowRecord(s);
      if (!sw || !(sw->style & WS_VISIBLE))
        continue;
      RECT cut = Intersect(inParent, sw->rect);
      if (Empty(cut))
        continue;
      RECT part = ChildPart(*sw, cut);
      InvalidateWindowRect(*sw, &part, erase, true, true);
    }
  }
}

// The rectangle is in the parent's client coordinates. The parent's background there is erased and
// the visible children it touches are repainted, but the parent's own frame is not.
void InvalidateScreenArea(Window& parent, const RECT& parentClientRect) {
  InvalidateWindowRect(parent, &parentClientRect, true, false);
}

Window* FindWindowToPaint(HWND filter) {
  if (!paintMayBePending)
    return nullptr;
  const std::vector<HWND>& tops = TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = FindWindowRecord(*it);
    if (!w)
      continue;
    if (Window* found = FindPaint(*w, filter, false))
      return found;
  }
  if (!filter)
    paintMayBePending = false;  // a filtered search may have passed others by
  return nullptr;
}

// Must run before a DC is made on the surface, so that it matches the window's present size.
// Inverted rectangles count as size zero, and Resize is called only when the size differs.
void EnsureSurface(Window& w) {
  int width = std::max(0, w.rect.right - w.rect.left);
  int height = std::max(0, w.rect.bottom - w.rect.top);
  if (!w.surface)
    w.surface = std::make_unique<gdi::Surface>(width, height, 0xFFFFFF);
  if (w.surface->Width() != width || w.surface->Height() != height)
    w.surface->Resize(width, height, 0xFFFFFF);
}

// Child windows have no surface of their own: the DC draws on the top-level window's surface, with
// its origin moved and its clip cut to what the window may touch. Each DC must go back through
// ReleaseDC, which reports the damage.
HDC MakeWindowDC(Window& w, bool wholeWindow, const RECT* clipClient) {
  Window* top = TopLevelOf(&w);
  if (!top)
    return HDC();
  EnsureSurface(*top);
  POINT topOrigin = WindowOrigin(*top);
  POINT origin = wholeWindow ? WindowOrigin(w) : ClientOrigin(w);
  // Surface coordinates are screen coordinates less the top-level window's origin: with that at
  // (100,50), a client origin of (104,70) gives the offset (4,20).
  int ox = origin.x - topOrigin.x, oy = origin.y - topOrigin.y;

  // The window's own area, then every ancestor's client area, in surface coordinates.
  RECT own = wholeWindow ? RECT{0, 0, static_cast<int16_t>(w.rect.right - w.rect.left),
                                static_cast<int16_t>(w.rect.bottom - w.rect.top)}
                         : ClientBounds(w);
  if (clipClient)
    own = Intersect(own, *clipClient);
  RECT clip = Offset(own, ox, oy);
  // Climbs until a window without WS_CHILD has been cut against, so a child cannot draw outside
  // any ancestor's client area.
  for (Window* a = &w; a && (a->style & WS_CHILD);) {
    a = FindWindowRecord(a->parent);
    if (!a)
      break;
    POINT ao = ClientOrigin(*a);
    clip = Intersect(clip, Offset(ClientBounds(*a), ao.x - topOrigin.x, ao.y - topOrigin.y));
  }
  // Hidden windows, and the children of a minimised window, draw nothing.
  if (!IsVisibleChain(w) || (&w != top && top->iconic))
    clip = RECT{0, 0, 0, 0};
  // An empty clip still goes on to make a DC, so painting code for a hidden window runs as usual
  // and draws nothing.
  HDC dc = gdi::CreateSurfaceDC(top->surface.get(), ox, oy, clip);
  if (dc)
    DcOwners()[dc.value] = w.handle;
  return dc;
}

}  // namespace win16::user

using namespace win16::user;

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (HWND t : std::vector<HWND>(TopLevels()))
      if (Window* w = FindWindowRecord(t))
        InvalidateWindowRect(*w, nullptr, erase != 0, true);
    return;
  }
  if (Window* w = FindWindowRecord(hwnd))
    InvalidateWindowRect(*w, rect, erase != 0, false);
}

void ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !w->hasUpdate)
    return;
  // One rectangle holds the update area: what remains of it after the cut is kept whole unless
  // the cut covers it entirely, or removes a full band off one side.
  if (!rect) {
    // Only the client update is dropped; a pending frame paint stays due.
    w->hasUpdate = false;
    w->erasePending = false;
    return;
  }
  RECT u = w->update;
  const RECT& c = *rect;
  if (c.left <= u.left && c.right >= u.right) {
    if (c.top <= u.top && c.bottom >= u.bottom) {
      w->hasUpdate = false;
      w->erasePending = false;
      return;
    }
    // With update {0,0,100,100}, a cut of {0,0,100,40} leaves {0,40,100,100}. A cut through the
    // middle matches neither side and leaves the update unchanged.
    if (c.top <= u.top && c.bottom > u.top)
      u.top = c.bottom;
    else if (c.bottom >= u.bottom && c.top < u.bottom)
      u.bottom = c.top;
  } else if (c.top <= u.top && c.bottom >= u.bottom) {
    if (c.left <= u.left && c.right > u.left)
      u.left = c.right;
    else if (c.right >= u.right && c.left < u.right)
      u.right = c.left;
  }
  w->update = u;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return FALSE;
  if (rect)
    *rect = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
  if (w->hasUpdate && erase && w->erasePending) {
    // Cleared before the message is sent, so a nested call does not erase twice. The update itself
    // stays, so the window still has its paint to come.
    w->erasePending = false;
    HDC dc = MakeWindowDC(*w, false, &w->update);
    Send(*w, WM_ERASEBKGND, dc.value, 0);
    ReleaseDC(hwnd, dc);
  }
  return w->hasUpdate ? TRUE : FALSE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !ps)
    return HDC();
  *ps = PAINTSTRUCT{};
  if (w->ncPaintPending) {
    // The frame is painted before the client area, and its flag is cleared first so that the
    // handler's own calls do not send the message again.
    w->ncPaintPending = false;
    Send(*w, WM_NCPAINT, 0, 0);
    // The handler may have destroyed the window, so the record is looked up again before it is
    // used.
    if (!(w = FindWindowRecord(hwnd)))
      return HDC();
  }
  RECT update = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
  bool erase = w->hasUpdate && w->erasePending;
  // The update is copied and cleared before the background erase, so anything invalidated from
  // here on starts a new update instead of being lost. With no update the DC gets an empty clip.
  w->hasUpdate = false;
  w->erasePending = false;
  HDC dc = MakeWindowDC(*w, false, &update);
  ps->hdc = dc;
  ps->rcPaint = update;
  ps->fErase = FALSE;
  // fErase tells the program to erase the background itself: it is TRUE only when an erase was due
  // and the handler returned zero.
  if (erase)
    ps->fErase = Send(*w, WM_ERASEBKGND, dc.value, 0) ? FALSE : TRUE;
  return dc;
}

// The update was already cleared by BeginPaint; what happens here is that releasing the DC passes
// the painted area on as damage.
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc)
    ReleaseDC(hwnd, ps->hdc);
}

HDC GetDC(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) {
    EnsureDesktop();
    // This DC has no entry in the owner table, so ReleaseDC deletes it and marks no damage.
    return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  }
  return MakeWindowDC(*w, false, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return GetDC(hwnd);
  return MakeWindowDC(*w, true, nullptr);
}

int ReleaseDC(HWND hwnd, HDC dc) {
  (void)hwnd;
  if (!dc || !win16::gdi::IsDC(dc))
    return 0;
  auto& owners = DcOwners();
  auto it = owners.find(dc.value);
  if (it != owners.end()) {
    if (Window* w = FindWindowRecord(it->second)) {
      if (Window* top = TopLevelOf(w)) {
        // The DC's whole clip counts as damaged, whatever was drawn. Adding the top-level origin
        // turns surface coordinates into screen ones. If the window is gone, this is skipped but
        // the DC is still released.
        RECT clip = win16::gdi::GetSurfaceDCClip(dc);
        POINT o = WindowOrigin(*top);
        MarkDamage(Offset(clip, o.x, o.y));
      }
    }
    owners.erase(it);
    win16::gdi::ReleaseSurfaceDC(dc);
  } else {
    DeleteDC(dc);
  }
  return 1;
}

namespace {
void UpdateTree(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !IsVisibleChain(*w) || w->redrawOff)
    return;
  if (w->hasUpdate) {
    // The update is not cleared here; that is left to the handler, through BeginPaint or
    // ValidateRect. BeginPaint also sends a pending frame paint, so the other branch serves
    // windows with only a frame to paint.
    Send(*w, WM_PAINT, 0, 0);
  } else if (w->ncPaintPending) {
    w->ncPaintPending = false;
    Send(*w, WM_NCPAINT, 0, 0);
  }
  w = FindWindowRecord(hwnd);
  if (!w)
    return;
  // Handlers may create, destroy or reorder children, so the walk uses a copy of the list, lowest
  // child first, and each call looks its handle up again.
  std::vector<HWND> children(w->children.rbegin(), w->children.rend());
  for (HWND c : children) UpdateTree(c);
}
}  // namespace

void UpdateWindow(HWND hwnd) {
  // What UpdateWindow paints is on the screen when it returns, as it was on Windows 3.1; an
  // UpdateWindow inside another one's painting leaves that to the outer one.
  static int depth = 0;
  ++depth;
  UpdateTree(hwnd);
  if (--depth == 0)
    FlushDisplay();
}
