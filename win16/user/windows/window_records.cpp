// The window records: their table by handle, the record that holds them, and the record as
// the other parts of the window layer read and change it.
#include <strings.h>

#include "win16/gdi.h"
#include "win16/user/private/dialog_internal.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

void AddWindowRecord(WORD handle, std::unique_ptr<Window> record) {
  auto& s = windowSet();
  if (s.byHandle.size() <= handle)
    s.byHandle.resize(handle + 1u, nullptr);
  s.byHandle[handle] = record.get();
  windowTable = s.byHandle.data();
  windowTableSize = s.byHandle.size();
  s.windows[handle] = std::move(record);
  NoteChildrenChanged();
}

void RemoveWindowRecord(WORD handle) {
  auto& s = windowSet();
  if (handle < s.byHandle.size())
    s.byHandle[handle] = nullptr;
  s.windows.erase(handle);
  NoteChildrenChanged();
}

void ClearWindowRecords() {
  auto& s = windowSet();
  s.windows.clear();
  s.byHandle.clear();
  windowTable = nullptr;
  windowTableSize = 0;
  NoteChildrenChanged();
}

void ResetWindows() {
  auto& s = windowSet();
  s.topLevels.clear();
  s.nextHandle = 0x0100;
}

void* GetControlData(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->controlData : nullptr;
}

ControlDataDestructor GetControlDataDestructor(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->controlDestroy : nullptr;
}

// The window takes over the data. If there is no such window, the data is destroyed at once, so
// the caller must not use it after a failed call.
void SetControlData(HWND hwnd, void* data, ControlDataDestructor destroy) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) {
    if (destroy && data)
      destroy(data);
    return;
  }
  // Setting the same pointer again must not destroy it; then just the destructor is replaced.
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

bool IsWindowClass(HWND hwnd, LPCSTR className) {
  Window* w = FindWindowRecord(hwnd);
  return w && className && !IS_INTRESOURCE(className) &&
         strcasecmp(w->cls->name.c_str(), className) == 0;
}

DWORD GetStyle(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->style : 0;
}

void SetStyle(HWND hwnd, DWORD style) {
  if (Window* w = FindWindowRecord(hwnd)) {
    w->style = style;
    // The new style may have made the window visible.
    NotePaintMayBePending();
  }
}

HINSTANCE GetWindowInstance(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->instance : HINSTANCE();
}

HWND GetTopLevel(HWND hwnd) {
  Window* w = TopLevelOf(FindWindowRecord(hwnd));
  return w ? w->handle : HWND();
}

// Sends WM_COMMAND with the id in wParam, and the control's handle in the low word and the code in
// the high word of lParam. Windows without WS_CHILD notify nobody.
void NotifyParent(HWND control, UINT code) {
  Window* w = FindWindowRecord(control);
  if (!w || !(w->style & WS_CHILD))
    return;
  SendMessage(w->parent, WM_COMMAND, w->id, MAKELPARAM(control.value, static_cast<WORD>(code)));
}

}  // namespace win16::user
