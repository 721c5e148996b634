// Windows: creation and destruction, the parent/owner tree, z-order, texts, words and longs.
#include <strings.h>
#include <algorithm>
#include <cstring>

#include "win16/gdi.h"
#include "win16/user/dialogs/dialog_internal.h"
#include "win16/user/input/host_close.h"
#include "win16/user/input/input_state.h"
#include "win16/user/painting/painting_state.h"
#include "win16/user/user_state.h"
#include "win16/user/windows/window_record.h"

namespace win16::user {

// Takes ownership of the record and makes it findable; a handle beyond the end of the table first
// enlarges it with null slots.
void AddWindowRecord(WORD handle, std::unique_ptr<Window> record) {
  auto& s = State();
  if (s.byHandle.size() <= handle)
    s.byHandle.resize(handle + 1u, nullptr);
  // The raw pointer is taken before the move below; moving the unique_ptr leaves the Window at the
  // same address.
  s.byHandle[handle] = record.get();
  // FindWindowRecord reads these two globals instead of the vector, so they must follow each
  // resize.
  windowTable = s.byHandle.data();
  windowTableSize = s.byHandle.size();
  s.windows[handle] = std::move(record);
  NoteChildrenChanged();
}

// Clears the lookup slot before the record is freed, so that a lookup of the handle gives null
// from then on.
void RemoveWindowRecord(WORD handle) {
  auto& s = State();
  if (handle < s.byHandle.size())
    s.byHandle[handle] = nullptr;
  s.windows.erase(handle);
  NoteChildrenChanged();
}

// The pointer and size are reset with the vector, which makes later lookups fail the range check
// instead of reading old storage.
void ClearWindowRecords() {
  auto& s = State();
  s.windows.clear();
  s.byHandle.clear();
  windowTable = nullptr;
  windowTableSize = 0;
  NoteChildrenChanged();
}

UserState& MakeState() {
  static UserState state;
  // Release order lets a thread that reads the pointer with acquire see the fully built state.
  madeState.store(&state, std::memory_order_release);
  return state;
}

// Climbs to the first window without WS_CHILD. The result is null for a null argument and also
// when a parent in the chain has no record.
Window* TopLevelOf(Window* w) {
  while (w && (w->style & WS_CHILD)) w = FindWindowRecord(w->parent);
  return w;
}

// Works together with ClientOrigin, each calling the other up the parent chain until a top-level
// window, whose rectangle is already in screen coordinates. With a top-level window at (100, 50),
// its client area at (4, 23) and a child at (10, 10), the child's origin is (114, 83).
POINT WindowOrigin(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  if (w.style & WS_CHILD) {
    if (Window* parent = FindWindowRecord(w.parent)) {
      POINT o = ClientOrigin(*parent);
      // Sums are cut to 16 bits, the range of the coordinates here.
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

// Moves the rectangle to its screen origin and keeps its width and height.
RECT ScreenRect(const Window& w) {
  POINT p = WindowOrigin(w);
  return RECT{p.x, p.y, static_cast<int16_t>(p.x + w.rect.right - w.rect.left),
              static_cast<int16_t>(p.y + w.rect.bottom - w.rect.top)};
}

// Climbs until a hidden window gives false or a visible top-level window gives true.
bool IsVisibleChain(const Window& w) {
  const Window* p = &w;
  while (p) {
    if (!(p->style & WS_VISIBLE))
      return false;
    if (!(p->style & WS_CHILD))
      return true;
    p = FindWindowRecord(p->parent);
  }
  // A chain that breaks off at a missing parent counts as not visible.
  return false;
}

// The same climb as IsVisibleChain, with WS_DISABLED as the bit that ends it: one disabled
// ancestor disables the window.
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

// Calls the window procedure directly. The procedure may destroy the window, so callers that go on
// afterwards look the record up again by handle.
LRESULT Send(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = w.proc;
  return proc ? proc(w.handle, message, wParam, lParam) : 0;
}

// Asks the window for its client area by handing WM_NCCALCSIZE the whole window, which the
// procedure shrinks in place. The rectangle starts at (0, 0), not at the screen position, so the
// answer is already relative to the window's corner.
void RecalcClient(Window& w) {
  RECT r{0, 0, static_cast<int16_t>(w.rect.right - w.rect.left),
         static_cast<int16_t>(w.rect.bottom - w.rect.top)};
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = r;
  // With wParam FALSE the message carries a plain RECT, here the first of the parameter block.
  Send(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
  RECT c = params.rgrc[0];
  // A window smaller than its frame would give a negative size; it becomes an empty client area
  // instead.
  if (c.right < c.left)
    c.right = c.left;
  if (c.bottom < c.top)
    c.bottom = c.top;
  w.client = c;
}

void RemoveFromZOrder(HWND hwnd) {
  auto& tops = State().topLevels;
  std::erase(tops, hwnd);
}

// Owned windows always stay above their owners: after moving `hwnd` to the top, every window it
// owns (and theirs) moves above it, in their current order.
void RaiseTopLevel(HWND hwnd) {
  // A handle that is not in the top-level list, such as a child's, changes nothing.
  auto& tops = State().topLevels;
  if (std::find(tops.begin(), tops.end(), hwnd) == tops.end())
    return;
  std::vector<HWND> group{hwnd};
  // The group grows while it is walked, which brings in windows owned by owned windows. The index
  // stays valid when push_back reallocates, and the search of the group keeps a window from being
  // added twice, so the loop ends.
  for (size_t i = 0; i < group.size(); ++i) {
    for (HWND t : tops) {
      Window* tw = FindWindowRecord(t);
      if (tw && tw->owner == group[i] && std::find(group.begin(), group.end(), t) == group.end())
        group.push_back(t);
    }
  }
  // Collected by walking the z-order, not the group, to keep the present order. If A owns P1 and
  // P2 and the list is X, A, P1, B, P2, then raising A gives P1, P2, A, X, B.
  std::vector<HWND> moved;
  for (HWND t : tops)
    if (std::find(group.begin(), group.end(), t) != group.end())
      moved.push_back(t);
  // Keep the owned windows' relative order, but the owner itself goes beneath all of them.
  std::erase(moved, hwnd);
  moved.push_back(hwnd);
  // The group leaves its old places before it is put in front, or its windows would be listed
  // twice.
  std::erase_if(tops,
                [&](HWND t) { return std::find(group.begin(), group.end(), t) != group.end(); });
  tops.insert(tops.begin(), moved.begin(), moved.end());
}

namespace {

// Hands out handles in a circle from 0x0100 up to just below kFirstRemoteHandle, skipping those in
// use. Going on from the last one delays the reuse of a freed handle. Returns 0 when no free
// handle is found.
WORD AllocateHandle() {
  auto& s = State();
  for (int tries = 0; tries < 0x10000; ++tries) {
    WORD h = s.nextHandle++;
    // Wraps before the remote range, so a local handle is not mistaken for a remote one.
    if (s.nextHandle >= kFirstRemoteHandle)
      s.nextHandle = 0x0100;
    if (h >= 0x0100 && !s.windows.count(h))
      return h;
  }
  return 0;
}

// Entries are added but not removed, so a token once given out keeps its meaning.
std::vector<std::pair<WNDPROC, LONG>>& ProcTokens() {
  static std::vector<std::pair<WNDPROC, LONG>> tokens;
  return tokens;
}

// Gives the same procedure the same token each time. New ones are numbered from the table's size:
// the first is 0x7E000001, the second 0x7E000002.
LONG TokenForProc(WNDPROC proc) {
  if (!proc)
    return 0;
  auto& tokens = ProcTokens();
  for (auto& [p, t] : tokens)
    if (p == proc)
      return t;
  LONG t = 0x7E000000 + static_cast<LONG>(tokens.size()) + 1;
  tokens.emplace_back(proc, t);
  return t;
}

// Finds nothing for 0, which TokenForProc returns for a null procedure and does not store.
WNDPROC ProcForToken(LONG token) {
  for (auto& [p, t] : ProcTokens())
    if (t == token)
      return p;
  return nullptr;
}

// Replaces CW_USEDEFAULT in place. A default x sets y as well, and a default width sets the
// height, whatever the caller gave for them.
void DefaultPosition(int& x, int& y, int& w, int& h) {
  static int cascade = 0;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (x == CW_USEDEFAULT) {
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // Each defaulted window is one step further down and right, and the ninth starts at the corner
    // again. With a caption of 20 and a frame of 4 the step is 24, so the third window goes to
    // (48, 48).
    x = step * (cascade % 8);
    y = step * (cascade % 8);
    ++cascade;
  }
  if (w == CW_USEDEFAULT) {
    // Three quarters of the screen: 480 by 360 on a 640 by 480 screen.
    w = sw * 3 / 4;
    h = sh * 3 / 4;
  }
}

void DestroyTree(HWND hwnd);

// Removes what the state holds about the window, then the record itself. It sends no window
// messages; DestroyTree and a failed WM_NCCREATE do that before they call it.
void FreeRecord(HWND hwnd) {
  auto& s = State();
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return;
  if (w->controlDestroy && w->controlData) {
    auto destroy = w->controlDestroy;
    void* data = w->controlData;
    // Both fields are cleared before the call, so that a destructor that comes back to this window
    // finds nothing to destroy a second time.
    w->controlDestroy = nullptr;
    w->controlData = nullptr;
    destroy(data);
  }
  // A timer left behind would go on naming a dead handle, which a later window may receive.
  std::erase_if(s.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
  if (w->style & WS_CHILD) {
    if (Window* parent = FindWindowRecord(w->parent)) {
      // The parent may already have no record, in which case there is no list to correct.
      std::erase(parent->children, hwnd);
      NoteChildrenChanged();
    }
  } else {
    RemoveFromZOrder(hwnd);
  }
  if (s.focus == hwnd)
    s.focus = HWND();
  if (s.capture == hwnd)
    s.capture = HWND();
  if (s.active == hwnd)
    s.active = HWND();
  if (s.dragWindow == hwnd)
    s.dragWindow = HWND();
  if (s.lastClickWindow == hwnd)
    s.lastClickWindow = HWND();
  // Other windows may hold this one as the focus to give back on activation.
  for (auto& [h, other] : s.windows)
    if (other->lastFocus == hwnd)
      other->lastFocus = HWND();
  // The record is freed here, so w must not be used below this line.
  RemoveWindowRecord(hwnd.value);
  NoteWindowGone(hwnd);
}

// WM_DESTROY to the window, then its children's whole destruction, then WM_NCDESTROY.
void DestroyTree(HWND hwnd) {
  // DestroyWindow does the work on focus, activation and the screen beforehand; this part sends
  // the final messages and frees the records from the leaves up.
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return;
  w->destroying = true;
  Send(*w, WM_DESTROY, 0, 0);
  // The handler of WM_DESTROY may have removed the window, so the old pointer cannot be trusted.
  w = FindWindowRecord(hwnd);
  if (!w)
    return;
  // A copy, because each child's FreeRecord erases it from the parent's own list during the loop.
  std::vector<HWND> children = w->children;
  for (HWND c : children) DestroyTree(c);
  w = FindWindowRecord(hwnd);
  if (!w)
    return;
  Send(*w, WM_NCDESTROY, 0, 0);
  // Takes the handle, not the pointer, and does nothing if the record went during WM_NCDESTROY.
  FreeRecord(hwnd);
}

// The root itself counts as part of its tree. The climb ends at a top-level window, so popups
// owned by the root are not in it.
bool InTree(HWND root, HWND hwnd) {
  for (Window* w = FindWindowRecord(hwnd); w;
       w = (w->style & WS_CHILD) ? FindWindowRecord(w->parent) : nullptr)
    if (w->handle == root)
      return true;
  return false;
}

}  // namespace

}  // namespace win16::user

using namespace win16::user;

// Builds a hidden record, links it into the tree, then sends WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE and WM_MOVE, notifies the parent and shows the window last. Each message may
// destroy the window, so the record is looked up again between steps, and a null handle is
// returned if it has gone.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
  EnsureDesktop();
  auto cls = FindClass(className, instance);
  // Tried when the class is unknown and the dialog class is not yet registered; the second search
  // then sees the predefined classes.
  if (!cls && !IsSystemClass(kDialogClassName)) {
    // The predefined classes (BUTTON, STATIC, ...) exist from the start, as on the real system.
    EnsureDialogClasses();
    cls = FindClass(className, instance);
  }
  if (!cls)
    return HWND();
  Window* parentRecord = FindWindowRecord(parent);
  // A child cannot exist without a living parent; for other windows the parent is optional and
  // becomes the owner.
  if ((style & WS_CHILD) && !parentRecord)
    return HWND();
  // Default places are for overlapped windows. Children and popups get 0 instead, for both values
  // of the pair.
  if (!(style & WS_CHILD) && !(style & WS_POPUP)) {
    DefaultPosition(x, y, width, height);
  } else {
    if (x == CW_USEDEFAULT)
      x = y = 0;
    if (width == CW_USEDEFAULT)
      width = height = 0;
  }
  WORD handle = AllocateHandle();
  if (!handle)
    return HWND();

  auto record = std::make_unique<Window>();
  Window& w = *record;
  w.handle = HWND(handle);
  w.cls = cls;
  w.proc = cls->wc.lpfnWndProc;
  // Kept hidden until ShowWindow at the end, so the window does not count as visible while its
  // creation messages run.
  w.style = style & ~WS_VISIBLE;
  w.exStyle = exStyle;
  w.instance = instance;
  w.rect = RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + width),
                static_cast<int16_t>(y + height)};
  // Provisional, the whole window, so that handlers of WM_NCCREATE have a size to read before
  // RecalcClient sets the real one.
  w.client = RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
  w.extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
  if (style & WS_CHILD) {
    w.parent = parent;
    w.id = menu.value;
  } else {
    // An owner is a top-level window: if the caller names a child, the window at the top of its
    // tree becomes the owner.
    Window* ownerRecord = TopLevelOf(parentRecord);
    if (ownerRecord)
      w.owner = ownerRecord->handle;
    w.id = menu.value;
  }
  // Must come before the first message, since the handlers find the window by its handle. The
  // record pointer is empty after the move.
  AddWindowRecord(handle, std::move(record));
  if (style & WS_CHILD) {
    parentRecord->children.push_back(HWND(handle));  // new children go to the bottom
    NoteChildrenChanged();
  } else {
    // Put in front first, because RaiseTopLevel ignores windows that are not in the list; it then
    // sets the order among owner and owned windows.
    State().topLevels.insert(State().topLevels.begin(), HWND(handle));
    RaiseTopLevel(HWND(handle));
  }

  // Carries the position and size after the defaults were filled in, but the caller's full style,
  // including WS_VISIBLE, which the record lacks at this point.
  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = static_cast<int16_t>(width);
  cs.cy = static_cast<int16_t>(height);
  cs.x = static_cast<int16_t>(x);
  cs.y = static_cast<int16_t>(y);
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  HWND hwnd(handle);
  // A refusal here ends the window with WM_NCDESTROY alone; WM_DESTROY is not sent, since
  // WM_CREATE never was.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Window* r = FindWindowRecord(hwnd)) {
      Send(*r, WM_NCDESTROY, 0, 0);
      FreeRecord(hwnd);
    }
    return HWND();
  }
  Window* r = FindWindowRecord(hwnd);
  if (!r)
    return HWND();
  // Needs the procedure ready after WM_NCCREATE, and comes before WM_CREATE so that its handler
  // can read the true client size.
  RecalcClient(*r);
  // A window that refuses WM_CREATE goes through the full DestroyWindow, which also takes down
  // children it has made by then.
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return HWND();
  }
  r = FindWindowRecord(hwnd);
  if (!r)
    return HWND();
  // Skipped if the flag was already set during WM_CREATE. It is set before sending, so that a
  // nested call sees the first size as sent.
  if (!r->sizeSent) {
    r->sizeSent = true;
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(r->client.right - r->client.left),
                           static_cast<WORD>(r->client.bottom - r->client.top)));
    r = FindWindowRecord(hwnd);
    if (!r)
      return HWND();
    // The client corner in the same coordinates as the rectangle: the parent's client area for a
    // child, the screen for a top-level window.
    POINT origin{static_cast<int16_t>(r->rect.left + r->client.left),
                 static_cast<int16_t>(r->rect.top + r->client.top)};
    SendMessage(hwnd, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
  }
  r = FindWindowRecord(hwnd);
  if (!r)
    return HWND();
  // The parent learns of the child before it is shown, and may destroy it in answer, hence the
  // check that follows.
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(parent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(hwnd.value, r->id));
  if (!IsWindow(hwnd))
    return HWND();
  if (style & WS_VISIBLE)
    ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : HWND();
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                        instance, param);
}

// Owned popups go first, then capture, drag, focus and activation are given up while the window
// still exists, then the tree is destroyed and the screen and the next active window are settled.
// False means that there was no such window.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return FALSE;
  if (w->destroying)
    return TRUE;  // already on its way out (DestroyWindow from WM_DESTROY)
  // Set before anything is sent, so that nested calls for this window return at the check above.
  w->destroying = true;
  auto& s = State();
  bool topLevel = !(w->style & WS_CHILD);
  HWND owner = w->owner;

  // Owned popups go first, completely.
  if (topLevel) {
    // Collected first, since each nested DestroyWindow changes the top-level list.
    std::vector<HWND> owned;
    for (HWND t : s.topLevels)
      if (Window* tw = FindWindowRecord(t); tw && tw->owner == hwnd)
        owned.push_back(t);
    for (HWND t : owned) DestroyWindow(t);
  }
  w = FindWindowRecord(hwnd);
  if (!w)
    return TRUE;

  // Visibility, parent and rectangle are saved now, because the style bit is cleared and the
  // record freed before they are needed.
  bool wasVisible = IsVisibleChain(*w);
  // A top-level window's area is damaged while it is still there to say where it was: an icon's
  // title under it goes with it.
  if (wasVisible && topLevel)
    MarkWindowDamage(*w);
  HWND parent = w->parent;
  RECT inParent = w->rect;

  // The capture may be held by a descendant, so the whole tree is checked.
  if (s.capture && InTree(hwnd, s.capture))
    s.capture = HWND();
  if (s.dragWindow && InTree(hwnd, s.dragWindow))
    CancelDrag();
  if (s.focus && InTree(hwnd, s.focus)) {
    HWND old = s.focus;
    // Cleared before a message goes out, so that handlers do not find the focus on a window that
    // is being destroyed.
    s.focus = HWND();
    // A child passes the focus to its visible parent. In other cases the window that had it is
    // just told that it lost it.
    if (!topLevel && IsWindow(parent) && IsWindowVisible(parent)) {
      SetFocus(parent);
    } else if (Window* f = FindWindowRecord(old)) {
      Send(*f, WM_KILLFOCUS, 0, 0);
    }
  }
  bool wasActive = topLevel && s.active == hwnd;
  if (wasActive) {
    // Cleared first, then the window is told in two messages; the first may remove the record, so
    // it is looked up again before the second.
    s.active = HWND();
    if (Window* a = FindWindowRecord(hwnd)) {
      Send(*a, WM_NCACTIVATE, FALSE, 0);
      if ((a = FindWindowRecord(hwnd)))
        Send(*a, WM_ACTIVATE, WA_INACTIVE, 0);
    }
  }
  // Hidden before WM_DESTROY, so the window no longer counts as visible while it is taken down.
  if ((w = FindWindowRecord(hwnd)))
    w->style &= ~WS_VISIBLE;

  DestroyTree(hwnd);

  // A child leaves a hole in its parent, which is repainted after the child has left the parent's
  // list.
  if (wasVisible && !topLevel) {
    if (Window* p = FindWindowRecord(parent))
      InvalidateScreenArea(*p, inParent);
  }
  if (wasActive) {
    // The owner is preferred if it is visible, enabled and not an icon; otherwise another window
    // is chosen. This waits until the tree is gone.
    Window* next = FindWindowRecord(owner);
    if (next && IsWindowVisible(owner) && IsWindowEnabled(owner) && !next->iconic)
      ActivateWindow(next, WA_ACTIVE);
    else
      ActivateNextAfter(nullptr);
  }
  // A window that goes away is gone from the screen at once, whatever the program does next.
  if (wasVisible && topLevel)
    FlushDisplay();
  return TRUE;
}

namespace win16::user {

namespace {
// Returns a reference to the pointer, so that the setter can assign through it; null means that no
// remote link is set.
const RemoteWindowOps*& RemoteOps() {
  static const RemoteWindowOps* ops = nullptr;
  return ops;
}
}  // namespace

// Keeps the pointer and does not copy the table, so the table must live as long as it is set.
void SetRemoteWindowOps(const RemoteWindowOps* ops) {
  RemoteOps() = ops;
}
const RemoteWindowOps* GetRemoteWindowOps() {
  return RemoteOps();
}

}  // namespace win16::user

// A remote handle goes to the link's operation, or is no window when there is none.
#define WIN16_ROUTE_REMOTE(hwnd, member, ...)                           \
  if (IsRemoteHandle(hwnd)) {                                           \
    const RemoteWindowOps* ops = GetRemoteWindowOps();                  \
    return ops && ops->member ? ops->member(__VA_ARGS__) : BOOL{FALSE}; \
  }

// A remote handle is answered by the link, or FALSE if the link has no such operation; local
// handles are looked up in the table.
BOOL IsWindow(HWND hwnd) {
  WIN16_ROUTE_REMOTE(hwnd, isWindow, hwnd)
  return FindWindowRecord(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  WIN16_ROUTE_REMOTE(hwnd, isWindowEnabled, hwnd)
  Window* w = FindWindowRecord(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  WIN16_ROUTE_REMOTE(hwnd, isWindowVisible, hwnd)
  Window* w = FindWindowRecord(hwnd);
  return w && IsVisibleChain(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  WIN16_ROUTE_REMOTE(hwnd, isIconic, hwnd)
  Window* w = FindWindowRecord(hwnd);
  return w && w->iconic ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w && w->zoomed ? TRUE : FALSE;
}

// Compares parent handles on the way up, so a grandchild counts, but neither the window itself nor
// a popup it owns does.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent)
      return TRUE;
    w = FindWindowRecord(w->parent);
  }
  return FALSE;
}

// The parent for a child, the owner for a top-level window, and a null handle when there is
// neither.
HWND GetParent(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return HWND();
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = FindWindowRecord(child);
  Window* p = FindWindowRecord(newParent);
  // The IsChild test keeps the tree free of loops: if B lies in A, moving A into B would make
  // climbs such as TopLevelOf endless.
  if (!w || !(w->style & WS_CHILD) || !p || child == newParent || IsChild(child, newParent))
    return HWND();
  HWND old = w->parent;
  bool visible = IsVisibleChain(*w);
  if (Window* op = FindWindowRecord(old)) {
    std::erase(op->children, child);
    // The rectangle still counts from the old parent's client area, so that parent can use it as
    // it stands.
    if (visible)
      InvalidateScreenArea(*op, w->rect);
  }
  w->parent = newParent;
  // The front of the list is the top of the z-order, whereas CreateWindowEx puts new children at
  // the bottom.
  p->children.insert(p->children.begin(), child);
  NoteChildrenChanged();
  NotePaintMayBePending();
  if (IsVisibleChain(*w))
    InvalidateWindowRect(*w, nullptr, true, true);
  return old;
}

HWND GetDesktopWindow() {
  return HWND();
}

HWND GetTopWindow(HWND parent) {
  if (!parent)
    return State().topLevels.empty() ? HWND() : State().topLevels.front();
  Window* w = FindWindowRecord(parent);
  return w && !w->children.empty() ? w->children.front() : HWND();
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return HWND();
  if (relation == GW_CHILD)
    return w->children.empty() ? HWND() : w->children.front();
  if (relation == GW_OWNER)
    return (w->style & WS_CHILD) ? HWND() : w->owner;
  const std::vector<HWND>* list = &State().topLevels;
  if (w->style & WS_CHILD) {
    Window* p = FindWindowRecord(w->parent);
    if (!p)
      return HWND();
    list = &p->children;
  }
  if (list->empty())
    return HWND();
  // The end iterator here means that the window is not in its list; the next and previous cases
  // check for it before stepping.
  auto it = std::find(list->begin(), list->end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return list->front();
    case GW_HWNDLAST:
      return list->back();
    case GW_HWNDNEXT:
      return (it == list->end() || it + 1 == list->end()) ? HWND() : *(it + 1);
    case GW_HWNDPREV:
      return (it == list->begin() || it == list->end()) ? HWND() : *(it - 1);
    default:
      return HWND();
  }
}

HWND GetNextWindow(HWND hwnd, UINT relation) {
  return GetWindow(hwnd, relation);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc)
    return FALSE;
  // The callback may change the top-level list, so a snapshot is walked and windows destroyed
  // meanwhile are passed over.
  std::vector<HWND> tops = State().topLevels;
  for (HWND t : tops)
    if (IsWindow(t) && !proc(t, lParam))
      return FALSE;
  return TRUE;
}

namespace {
bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window* w = FindWindowRecord(parent);
  if (!w)
    return true;
  // Copied for the same reason as in EnumWindows: the callback may destroy or add children.
  std::vector<HWND> children = w->children;
  for (HWND c : children) {
    if (!IsWindow(c))
      continue;
    if (!proc(c, lParam))
      return false;
    if (!EnumChildren(c, proc, lParam))
      return false;
  }
  return true;
}
}  // namespace

// True if the walk ran to its end, which includes a parent without children or without a record.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc)
    return FALSE;
  return EnumChildren(parent, proc, lParam) ? TRUE : FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* w = FindWindowRecord(dialog);
  if (!w)
    return HWND();
  // A new record has stamp 0 and childrenStamp is never 0, so an unset answer cannot match. Any
  // change of a child list or id moves the stamp on and forces a new search.
  if (w->dlgItemStamp == childrenStamp && w->dlgItemId == static_cast<WORD>(id))
    return w->dlgItem;
  for (HWND c : w->children) {
    if (Window* cw = FindWindowRecord(c); cw && cw->id == static_cast<WORD>(id)) {
      w->dlgItemStamp = childrenStamp;
      w->dlgItemId = static_cast<WORD>(id);
      w->dlgItem = c;
      return c;
    }
  }
  return HWND();
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int16_t>(w->id) : 0;
}

// Walks from the top of the z-order, so the uppermost of several matches wins; remote windows are
// asked when no local one fits.
HWND FindWindow(LPCSTR className, LPCSTR caption) {
  for (HWND t : State().topLevels) {
    Window* w = FindWindowRecord(t);
    if (!w)
      continue;
    if (className) {
      if (IS_INTRESOURCE(className) ? w->cls->atom != RESOURCE_ID(className)
                                    : strcasecmp(w->cls->name.c_str(), className) != 0)
        continue;
    }
    if (caption && strcasecmp(w->text.c_str(), caption) != 0)  // as the system: without case
      continue;
    return t;
  }
  const RemoteWindowOps* ops = GetRemoteWindowOps();
  return ops && ops->findWindow ? ops->findWindow(className, caption) : HWND();
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  // A size of 0 or less would leave no room for the terminator written next.
  if (!IsWindow(hwnd) || !buffer || size <= 0)
    return 0;
  buffer[0] = '\0';
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

void SetWindowText(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd))
    return;
  // A null text is sent as an empty string, so the window procedure gets a valid pointer.
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowTextLength(HWND hwnd) {
  if (!IsWindow(hwnd))
    return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Indexes from 0 read the extra bytes, low byte first: 0x34 followed by 0x12 gives 0x1234.
// Negative ones name fields of the record. An unknown index, or one whose two bytes do not fit,
// gives 0.
WORD GetWindowWord(HWND hwnd, int index) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return 0;
  if (index >= 0) {
    // The window's extra bytes, as controls keep their state there.
    if (static_cast<size_t>(index) + 2 > w->extra.size())
      return 0;
    return static_cast<WORD>(w->extra[index] | (w->extra[index + 1] << 8));
  }
  switch (index) {
    case GWW_HINSTANCE:
      return w->instance.value;
    case GWW_HWNDPARENT:
      return ((w->style & WS_CHILD) ? w->parent : w->owner).value;
    case GWW_ID:
      return w->id;
    default:
      return 0;
  }
}

namespace {
// The words at negative indexes: fields of the record itself.
__attribute__((noinline)) WORD SetWindowField(HWND hwnd, Window* w, int index, WORD value) {
  // Read through GetWindowWord before the change, to return the previous value.
  WORD old = GetWindowWord(hwnd, index);
  switch (index) {
    case GWW_HINSTANCE:
      w->instance = HINSTANCE(value);
      return old;
    case GWW_HWNDPARENT:
      if (w->style & WS_CHILD)
        return 0;  // SetParent moves children
      w->owner = HWND(value);
      return old;
    case GWW_ID:
      w->id = value;
      // GetDlgItem remembers its answer by id, so a changed id must end it just as a changed child
      // list does.
      NoteChildrenChanged();
      return old;
    default:
      return 0;
  }
}
}  // namespace

// Returns the previous word, or 0 if nothing was stored; since the previous word may itself be 0,
// the result does not tell the two apart.
WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return 0;
  if (index < 0)
    return SetWindowField(hwnd, w, index, value);
  // The window's extra bytes, as controls keep their state there (a control sets its word on
  // every step of a long loop: this road calls nothing).
  if (static_cast<size_t>(index) + 2 > w->extra.size())
    return 0;
  WORD old = static_cast<WORD>(w->extra[index] | (w->extra[index + 1] << 8));
  // The low byte goes first, in the order GetWindowWord reads.
  w->extra[index] = LOBYTE(value);
  w->extra[index + 1] = HIBYTE(value);
  return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWL_WNDPROC:
      // A procedure's address may not fit a LONG, so the caller gets a token that SetWindowLong
      // turns back.
      return TokenForProc(w->proc);
    default:
      break;
  }
  // The remaining negative indexes are words; they are widened without a sign, so an id of 0xFFFF
  // reads as 65535.
  if (index < 0)
    return GetWindowWord(hwnd, index);
  if (static_cast<size_t>(index) + 4 > w->extra.size())
    return 0;
  DWORD v = 0;
  // Builds the value from the highest byte down: the bytes 78 56 34 12 give 0x12345678.
  for (int i = 3; i >= 0; --i) v = (v << 8) | w->extra[index + i];
  return static_cast<LONG>(v);
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return 0;
  LONG old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      w->style = static_cast<DWORD>(value);
      // A style written here can make a window visible without going through ShowWindow.
      NotePaintMayBePending();
      return old;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWL_WNDPROC: {
      // Accepts tokens made by TokenForProc alone; any other value leaves the procedure as it was
      // and returns 0.
      WNDPROC proc = ProcForToken(value);
      if (!proc)
        return 0;
      w->proc = proc;
      return old;
    }
    default:
      break;
  }
  // Cut to 16 bits, because these fields are words.
  if (index < 0)
    return SetWindowWord(hwnd, index, static_cast<WORD>(value));
  if (static_cast<size_t>(index) + 4 > w->extra.size())
    return 0;
  // Writes the lowest byte first, to match the reading loop in GetWindowLong.
  for (int i = 0; i < 4; ++i)
    w->extra[index + i] = static_cast<BYTE>(static_cast<DWORD>(value) >> (8 * i));
  return old;
}

WNDPROC GetWindowProc(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->proc : nullptr;
}

// Takes the procedure itself, with no token, and returns the old one so that a subclass can call
// it or put it back. A null procedure is refused.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !proc)
    return nullptr;
  WNDPROC old = w->proc;
  w->proc = proc;
  return old;
}

// The window record as other parts of the window layer use it.
namespace win16::user {

void* GetControlData(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->controlData : nullptr;
}

// Ownership passes to the window, or the data is destroyed right away if the window does not
// exist; FreeRecord destroys it at the latest.
void SetControlData(HWND hwnd, void* data, ControlDataDestructor destroy) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) {
    if (destroy && data)
      destroy(data);
    return;
  }
  // The old data is destroyed before it is replaced, unless the caller sets the same pointer
  // again.
  if (w->controlData && w->controlDestroy && w->controlData != data)
    w->controlDestroy(w->controlData);
  w->controlData = data;
  w->controlDestroy = destroy;
}

HFONT GetWindowFont(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->font : HFONT();
}

void SetWindowFont(HWND hwnd, HFONT font) {
  if (Window* w = FindWindowRecord(hwnd))
    w->font = font;
}

// Compares names without case; a class given as a number gives false, even if it is the window's
// class.
bool IsWindowClass(HWND hwnd, LPCSTR className) {
  Window* w = FindWindowRecord(hwnd);
  return w && className && !IS_INTRESOURCE(className) &&
         strcasecmp(w->cls->name.c_str(), className) == 0;
}

DWORD GetStyle(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->style : 0;
}

// Replaces the whole style, so callers that change one bit must start from GetStyle.
void SetStyle(HWND hwnd, DWORD style) {
  if (Window* w = FindWindowRecord(hwnd)) {
    w->style = style;
    NotePaintMayBePending();
  }
}

HINSTANCE GetWindowInstance(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->instance : HINSTANCE();
}

// TopLevelOf passes a null record through, so an unknown handle gives a null handle.
HWND GetTopLevel(HWND hwnd) {
  Window* w = TopLevelOf(FindWindowRecord(hwnd));
  return w ? w->handle : HWND();
}

// Uses SendMessage, so the parent has handled the notice when this returns, and may have destroyed
// the control.
void NotifyParent(HWND control, UINT code) {
  Window* w = FindWindowRecord(control);
  if (!w || !(w->style & WS_CHILD))
    return;
  SendMessage(w->parent, WM_COMMAND, w->id, MAKELPARAM(control.value, static_cast<WORD>(code)));
}

}  // namespace win16::user
