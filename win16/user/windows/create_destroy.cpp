// Creating windows and destroying them with their children, their owned windows, the focus,
// the capture and the drag that they held.

#include <algorithm>

#include "win16/gdi.h"
#include "win16/user/input/host_close.h"
#include "win16/user/private/dialog_internal.h"
#include "win16/user/private/input_state.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

WORD AllocateHandle() {
  auto& s = windowSet();
  for (int tries = 0; tries < 0x10000; ++tries) {
    WORD h = s.nextHandle++;
    if (s.nextHandle >= kFirstRemoteHandle)
      s.nextHandle = 0x0100;
    if (h >= 0x0100 && !s.windows.count(h))
      return h;
  }
  return 0;
}

// Only `x` and `w` are tested, and each decides for its partner as well. With a caption of 20 and
// a frame of 4 the step is 24: the third window goes to 48,48 and the ninth is back at 0,0. A 640
// by 480 screen gives a default size of 480 by 360.
void DefaultPosition(int& x, int& y, int& w, int& h) {
  static int cascade = 0;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (x == CW_USEDEFAULT) {
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    x = step * (cascade % 8);
    y = step * (cascade % 8);
    ++cascade;
  }
  if (w == CW_USEDEFAULT) {
    w = sw * 3 / 4;
    h = sh * 3 / 4;
  }
}

void DestroyTree(HWND hwnd);

void FreeRecord(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return;
  if (w->controlDestroy && w->controlData) {
    auto destroy = w->controlDestroy;
    void* data = w->controlData;
    w->controlDestroy = nullptr;
    w->controlData = nullptr;
    destroy(data);
  }
  KillWindowTimers(hwnd);
  if (w->style & WS_CHILD) {
    if (Window* parent = FindWindowRecord(w->parent)) {
      std::erase(parent->children, hwnd);
      NoteChildrenChanged();
    }
  } else {
    RemoveFromZOrder(hwnd);
  }
  ForgetWindowInput(hwnd);
  for (auto& [h, other] : windowSet().windows)
    if (other->lastFocus == hwnd)
      other->lastFocus = HWND();
  RemoveWindowRecord(hwnd.value);
  NoteWindowGone(hwnd);
}

// WM_DESTROY to the window, then its children's whole destruction, then WM_NCDESTROY.
void DestroyTree(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return;
  w->destroying = true;
  Send(*w, WM_DESTROY, 0, 0);
  // The handler may have destroyed the window, so the record is looked up again after each step
  // that runs window procedures.
  w = FindWindowRecord(hwnd);
  if (!w)
    return;
  // A copy, because each destroyed child erases itself from the parent's list.
  std::vector<HWND> children = w->children;
  for (HWND c : children) DestroyTree(c);
  w = FindWindowRecord(hwnd);
  if (!w)
    return;
  Send(*w, WM_NCDESTROY, 0, 0);
  FreeRecord(hwnd);
}

// Climbs from `hwnd` through parents and stops at the first window that is not a child. A button
// inside a dialog is in the dialog's tree; a popup that the dialog only owns is not.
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

namespace {

// The class to create from: the program's, or a predefined one (BUTTON, STATIC, ...), which
// exist from the start, as on the real system.
std::shared_ptr<ClassRecord> ClassToCreate(LPCSTR className, HINSTANCE instance) {
  auto cls = FindClass(className, instance);
  // The predefined classes are registered only when a lookup fails and the dialog class is not
  // there yet; then the lookup is repeated.
  if (!cls && !IsSystemClass(kDialogClassName)) {
    EnsureDialogClasses();
    cls = FindClass(className, instance);
  }
  return cls;
}

// A new record for the window, entered in the table and linked into the tree: a child at the
// bottom of its parent's children, a top-level window at the top with its owner's other windows.
HWND AddNewWindow(std::shared_ptr<ClassRecord> cls, DWORD exStyle, DWORD style, int x, int y,
                  int width, int height, Window* parentRecord, HMENU menu, HINSTANCE instance) {
  WORD handle = AllocateHandle();
  if (!handle)
    return HWND();
  auto record = std::make_unique<Window>();
  Window& w = *record;
  w.handle = HWND(handle);
  w.cls = cls;
  w.proc = cls->wc.lpfnWndProc;
  w.style = style & ~WS_VISIBLE;
  w.exStyle = exStyle;
  w.instance = instance;
  w.rect = RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + width),
                static_cast<int16_t>(y + height)};
  w.client = RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
  w.extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
  w.id = menu.value;
  if (style & WS_CHILD) {
    w.parent = parentRecord->handle;
  } else if (Window* ownerRecord = TopLevelOf(parentRecord)) {
    w.owner = ownerRecord->handle;
  }
  AddWindowRecord(handle, std::move(record));
  if (style & WS_CHILD) {
    parentRecord->children.push_back(HWND(handle));
    NoteChildrenChanged();
  } else {
    auto& tops = windowSet().topLevels;
    tops.insert(tops.begin(), HWND(handle));
    RaiseTopLevel(HWND(handle));
  }
  return HWND(handle);
}

// WM_NCCREATE, WM_CREATE, the first WM_SIZE and WM_MOVE, and the parent's WM_PARENTNOTIFY; false
// when the window refused or is gone.
bool SendCreation(HWND hwnd, CREATESTRUCT& cs) {
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // A refusal at this stage brings WM_NCDESTROY but no WM_DESTROY, as WM_CREATE was not sent
    // yet. A refused WM_CREATE goes through the whole DestroyWindow instead.
    if (Window* r = FindWindowRecord(hwnd)) {
      Send(*r, WM_NCDESTROY, 0, 0);
      FreeRecord(hwnd);
    }
    return false;
  }
  Window* r = FindWindowRecord(hwnd);
  if (!r)
    return false;
  // The client area is worked out before WM_CREATE, so that its handler can already ask for the
  // size.
  RecalcClient(*r);
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return false;
  }
  r = FindWindowRecord(hwnd);
  if (!r)
    return false;
  // Skipped if the size was already sent, for example by something the WM_CREATE handler did.
  if (!r->sizeSent) {
    r->sizeSent = true;
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(r->client.right - r->client.left),
                           static_cast<WORD>(r->client.bottom - r->client.top)));
    r = FindWindowRecord(hwnd);
    if (!r)
      return false;
    POINT origin{static_cast<int16_t>(r->rect.left + r->client.left),
                 static_cast<int16_t>(r->rect.top + r->client.top)};
    SendMessage(hwnd, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
  }
  r = FindWindowRecord(hwnd);
  if (!r)
    return false;
  if ((cs.style & WS_CHILD) && !(cs.dwExStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(cs.hwndParent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(hwnd.value, r->id));
  return IsWindow(hwnd) != FALSE;
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
  EnsureDesktop();
  auto cls = ClassToCreate(className, instance);
  if (!cls)
    return HWND();
  Window* parentRecord = FindWindowRecord(parent);
  if ((style & WS_CHILD) && !parentRecord)
    return HWND();
  // Only windows that are neither child nor popup get a default place and size. For the others
  // CW_USEDEFAULT in `x` or `width` sets that pair to 0.
  if (!(style & WS_CHILD) && !(style & WS_POPUP)) {
    DefaultPosition(x, y, width, height);
  } else {
    if (x == CW_USEDEFAULT)
      x = y = 0;
    if (width == CW_USEDEFAULT)
      width = height = 0;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);
  // The record stores 16-bit coordinates, so the rectangle is checked before the casts in
  // AddNewWindow.
  if (!WindowRectFits(x, y, width, height, !(style & WS_CHILD)))
    return HWND();
  HWND hwnd = AddNewWindow(cls, exStyle, style, x, y, width, height, parentRecord, menu, instance);
  if (!hwnd)
    return HWND();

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
  if (!SendCreation(hwnd, cs))
    return HWND();
  if (style & WS_VISIBLE)
    ShowWindow(hwnd, SW_SHOW);
  // Showing the window runs its procedure, which may destroy it, so the handle is checked once
  // more.
  return IsWindow(hwnd) ? hwnd : HWND();
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                        instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return FALSE;
  if (w->destroying)
    return TRUE;  // already on its way out (DestroyWindow from WM_DESTROY)
  w->destroying = true;
  bool topLevel = !(w->style & WS_CHILD);
  HWND owner = w->owner;

  // Owned popups go first, completely.
  if (topLevel) {
    std::vector<HWND> owned;
    for (HWND t : windowSet().topLevels)
      if (Window* tw = FindWindowRecord(t); tw && tw->owner == hwnd)
        owned.push_back(t);
    for (HWND t : owned) DestroyWindow(t);
  }
  w = FindWindowRecord(hwnd);
  if (!w)
    return TRUE;

  bool wasVisible = IsVisibleChain(*w);
  // A top-level window's area is damaged while it is still there to say where it was: an icon's
  // title under it goes with it.
  if (wasVisible && topLevel)
    MarkWindowDamage(*w);
  HWND parent = w->parent;
  RECT inParent = w->rect;

  if (HWND capture = RecordedCapture(); capture && InTree(hwnd, capture))
    ReleaseCapture();
  if (HWND drag = DragWindow(); drag && InTree(hwnd, drag))
    CancelDrag();
  if (HWND old = RecordedFocus(); old && InTree(hwnd, old)) {
    ForgetFocus();
    if (!topLevel && IsWindow(parent) && IsWindowVisible(parent)) {
      SetFocus(parent);
    } else if (Window* f = FindWindowRecord(old)) {
      Send(*f, WM_KILLFOCUS, 0, 0);
    }
  }
  bool wasActive = topLevel && RecordedActive() == hwnd;
  if (wasActive) {
    ForgetActive();
    if (Window* a = FindWindowRecord(hwnd)) {
      Send(*a, WM_NCACTIVATE, FALSE, 0);
      if ((a = FindWindowRecord(hwnd)))
        Send(*a, WM_ACTIVATE, WA_INACTIVE, 0);
    }
  }
  if ((w = FindWindowRecord(hwnd)))
    w->style &= ~WS_VISIBLE;

  DestroyTree(hwnd);

  if (wasVisible && !topLevel) {
    if (Window* p = FindWindowRecord(parent))
      InvalidateScreenArea(*p, inParent);
  }
  if (wasActive) {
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
