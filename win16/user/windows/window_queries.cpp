// Questions about windows and their tree: IsWindow and its kind, parents and owners, the
// window list and enumeration, dialog items by id, FindWindow, and window texts.
#include <strings.h>

#include <algorithm>

#include "win16/gdi.h"
#include "win16/user/private/dialog_internal.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

using namespace win16::user;

// A remote handle goes to the link's operation, or is no window when there is none.
#define WIN16_ROUTE_REMOTE(hwnd, member, ...)                           \
  if (IsRemoteHandle(hwnd)) {                                           \
    const RemoteWindowOps* ops = GetRemoteWindowOps();                  \
    return ops && ops->member ? ops->member(__VA_ARGS__) : BOOL{FALSE}; \
  }

// For a remote handle the macro returns from the function itself, so the table lookup below it is
// reached by local handles alone.
BOOL IsWindow(HWND hwnd) {
  WIN16_ROUTE_REMOTE(hwnd, isWindow, hwnd)
  return FindWindowRecord(hwnd) ? TRUE : FALSE;
}

// Tests the window's own WS_DISABLED bit; a disabled parent does not count here, unlike in
// IsEnabledChain.
BOOL IsWindowEnabled(HWND hwnd) {
  WIN16_ROUTE_REMOTE(hwnd, isWindowEnabled, hwnd)
  Window* w = FindWindowRecord(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// A window counts as visible when it and its parents up to the top-level window have WS_VISIBLE.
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

// Climbs from hwnd through its parents, so any depth of nesting counts. A window is not its own
// child, and the climb ends at the first window without WS_CHILD, so owners are not followed.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent)
      return TRUE;
    w = FindWindowRecord(w->parent);
  }
  return FALSE;
}

HWND GetParent(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return HWND();
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

// Moves a child to the top of another parent's child list and returns the old parent. It refuses
// top-level windows, a missing parent, and a parent that is the child itself or lies below it,
// which would close the parent chain into a loop. The rectangle's numbers stay as they are and now
// count from the new parent's client area.
HWND SetParent(HWND child, HWND newParent) {
  Window* w = FindWindowRecord(child);
  Window* p = FindWindowRecord(newParent);
  if (!w || !(w->style & WS_CHILD) || !p || child == newParent || IsChild(child, newParent))
    return HWND();
  HWND old = w->parent;
  // Must be read before the parent changes: it tells whether the old parent has an uncovered area
  // to repaint.
  bool visible = IsVisibleChain(*w);
  if (Window* op = FindWindowRecord(old)) {
    std::erase(op->children, child);
    if (visible)
      InvalidateScreenArea(*op, w->rect);
  }
  w->parent = newParent;
  p->children.insert(p->children.begin(), child);
  // Both child lists differ now, so remembered GetDlgItem answers must lapse.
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
    return windowSet().topLevels.empty() ? HWND() : windowSet().topLevels.front();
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
  const std::vector<HWND>* list = &windowSet().topLevels;
  if (w->style & WS_CHILD) {
    Window* p = FindWindowRecord(w->parent);
    if (!p)
      return HWND();
    list = &p->children;
  }
  if (list->empty())
    return HWND();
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
  std::vector<HWND> tops = windowSet().topLevels;
  for (HWND t : tops)
    if (IsWindow(t) && !proc(t, lParam))
      return FALSE;
  return TRUE;
}

namespace {
// Goes depth first, each child before its own children. False means that the callback asked to
// stop, and it is passed up through the recursion; a parent that no longer exists counts as
// finished.
bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window* w = FindWindowRecord(parent);
  if (!w)
    return true;
  std::vector<HWND> children = w->children;
  for (HWND c : children) {
    if (!IsWindow(c))
      continue;
    if (!proc(c, lParam))
      return false;
    // The callback may have destroyed c; the recursive call looks it up again and then returns
    // true.
    if (!EnumChildren(c, proc, lParam))
      return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc)
    return FALSE;
  return EnumChildren(parent, proc, lParam) ? TRUE : FALSE;
}

// Searches direct children for the id, which is compared as 16 bits, so -1 finds a control with id
// 0xFFFF. A hit is remembered in the dialog's record; a miss is not, and is searched for again
// next time.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = FindWindowRecord(dialog);
  if (!w)
    return HWND();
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
  // The id is widened with its sign: 0xFFFF comes back as -1.
  return w && (w->style & WS_CHILD) ? static_cast<int16_t>(w->id) : 0;
}

HWND FindWindow(LPCSTR className, LPCSTR caption) {
  for (HWND t : windowSet().topLevels) {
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
  if (!IsWindow(hwnd) || !buffer || size <= 0)
    return 0;
  // Leaves an empty string in the buffer should the window procedure write nothing.
  buffer[0] = '\0';
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

void SetWindowText(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd))
    return;
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowTextLength(HWND hwnd) {
  if (!IsWindow(hwnd))
    return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
