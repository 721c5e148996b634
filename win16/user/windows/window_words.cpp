// A window's words and longs: its extra bytes, and the fields of the record at negative
// indexes.

#include "win16/gdi.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"
#include "win16/user/windows/window_procs.h"

using namespace win16::user;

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
      NoteChildrenChanged();
      return old;
    default:
      return 0;
  }
}
}  // namespace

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
      return TokenForProc(w->proc);
    default:
      break;
  }
  if (index < 0)
    return GetWindowWord(hwnd, index);
  if (static_cast<size_t>(index) + 4 > w->extra.size())
    return 0;
  DWORD v = 0;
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
      NotePaintMayBePending();
      return old;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWL_WNDPROC: {
      WNDPROC proc = ProcForToken(value);
      if (!proc)
        return 0;
      w->proc = proc;
      return old;
    }
    default:
      break;
  }
  if (index < 0)
    return SetWindowWord(hwnd, index, static_cast<WORD>(value));
  if (static_cast<size_t>(index) + 4 > w->extra.size())
    return 0;
  for (int i = 0; i < 4; ++i)
    w->extra[index + i] = static_cast<BYTE>(static_cast<DWORD>(value) >> (8 * i));
  return old;
}
