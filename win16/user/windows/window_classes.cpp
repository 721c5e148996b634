// Window classes: registration, lookup by name or atom, and the class words and longs.
#include <strings.h>
#include <cstring>

#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

// Keeps the window classes as shared records in one list in State(). Registration checks the
// caller's structure, copies its strings into a new record and appends it; FindClass then resolves
// a name or an atom to that record. Each window points to its class record, so a class word or
// long set through one window is seen by the others of that class. Negative indexes reach fields
// of the WNDCLASS, the rest reach the extra bytes.
bool SameName(const std::string& a, LPCSTR b) {
  return strcasecmp(a.c_str(), b) == 0;
}

std::shared_ptr<ClassRecord> MakeClass(const WNDCLASS& wc, bool system) {
  auto cls = std::make_shared<ClassRecord>();
  cls->wc = wc;
  if (IS_INTRESOURCE(wc.lpszClassName))
    return nullptr;
  cls->name = wc.lpszClassName;
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
    cls->menuName = wc.lpszMenuName;
    cls->wc.lpszMenuName = nullptr;
  }
  cls->wc.lpszClassName = nullptr;  // the record's own copy is `name`
  cls->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  cls->system = system;
  cls->atom = windowSet().nextAtom++;
  if (windowSet().nextAtom < 0xC000)
    windowSet().nextAtom = 0xC000;
  return cls;
}

// The lower bounds matter to MakeClass, which casts cbClsExtra to size_t: a negative count would
// turn into a huge allocation.
bool ValidClass(const WNDCLASS* wc) {
  return wc && wc->lpfnWndProc && wc->lpszClassName && !IS_INTRESOURCE(wc->lpszClassName) &&
         wc->lpszClassName[0] != '\0' && wc->cbClsExtra >= 0 && wc->cbWndExtra >= 0 &&
         wc->cbClsExtra <= 1024 && wc->cbWndExtra <= 1024;
}

}  // namespace

std::shared_ptr<ClassRecord> FindClass(LPCSTR name, HINSTANCE instance) {
  if (!name)
    return nullptr;
  auto& classes = windowSet().classes;
  if (IS_INTRESOURCE(name)) {
    for (auto& c : classes)
      if (c->atom == RESOURCE_ID(name))
        return c;
    return nullptr;
  }
  // The instance's own classes first, then classes every instance may use, then (as a last
  // resort, for windows created with another instance handle) any class of that name.
  for (auto& c : classes)
    if (!c->system && c->wc.hInstance == instance && SameName(c->name, name))
      return c;
  for (auto& c : classes)
    if ((c->system || (c->wc.style & CS_GLOBALCLASS)) && SameName(c->name, name))
      return c;
  for (auto& c : classes)
    if (SameName(c->name, name))
      return c;
  return nullptr;
}

void ClearClasses(bool keepSystem) {
  auto& classes = windowSet().classes;
  std::erase_if(classes, [&](const auto& c) { return !(keepSystem && c->system); });
}

ATOM RegisterSystemClass(const WNDCLASS& wc) {
  if (!ValidClass(&wc))
    return 0;
  auto& classes = windowSet().classes;
  std::erase_if(classes,
                [&](const auto& c) { return c->system && SameName(c->name, wc.lpszClassName); });
  auto cls = MakeClass(wc, true);
  if (!cls)
    return 0;
  classes.push_back(cls);
  return cls->atom;
}

bool IsSystemClass(LPCSTR className) {
  if (!className || IS_INTRESOURCE(className))
    return false;
  for (auto& c : windowSet().classes)
    if (c->system && SameName(c->name, className))
      return true;
  return false;
}

}  // namespace win16::user

using namespace win16::user;

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!ValidClass(wc))
    return 0;
  for (auto& c : windowSet().classes)
    if (!c->system && c->wc.hInstance == wc->hInstance && SameName(c->name, wc->lpszClassName))
      return 0;
  auto cls = MakeClass(*wc, false);
  if (!cls)
    return 0;
  windowSet().classes.push_back(cls);
  return cls->atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  if (!className)
    return FALSE;
  auto& classes = windowSet().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    auto& c = *it;
    bool match = IS_INTRESOURCE(className) ? c->atom == RESOURCE_ID(className)
                                           : SameName(c->name, className);
    if (!match || c->system || c->wc.hInstance != instance)
      continue;
    // A class still in use by a window stays registered.
    for (auto& [h, w] : windowSet().windows)
      if (w->cls == c)
        return FALSE;
    classes.erase(it);
    return TRUE;
  }
  return FALSE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
  auto cls = FindClass(className, instance);
  if (!cls || !wc)
    return FALSE;
  *wc = cls->wc;
  // Both names point into the record's own strings and are valid only as long as the record lives.
  wc->lpszClassName = cls->name.c_str();
  wc->lpszMenuName = cls->menuName.empty() ? cls->wc.lpszMenuName : cls->menuName.c_str();
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !buffer || size <= 0)
    return 0;
  int n = static_cast<int>(w->cls->name.size());
  // One byte is kept for the terminator: with size 5, "BUTTON" becomes "BUTT" and 4 is returned.
  if (n > size - 1)
    n = size - 1;
  std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

WORD GetClassWord(HWND hwnd, int index) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return 0;
  const WNDCLASS& wc = w->cls->wc;
  switch (index) {
    case GCW_HBRBACKGROUND:
      return wc.hbrBackground.value;
    case GCW_HCURSOR:
      return wc.hCursor.value;
    case GCW_HICON:
      return wc.hIcon.value;
    case GCW_HMODULE:
      return wc.hInstance.value;
    case GCW_CBWNDEXTRA:
      return static_cast<WORD>(wc.cbWndExtra);
    case GCW_CBCLSEXTRA:
      return static_cast<WORD>(wc.cbClsExtra);
    case GCW_STYLE:
      return wc.style;
    default:
      break;
  }
  auto& extra = w->cls->extra;
  // Both bytes must lie inside the extra area: with 4 extra bytes, index 2 is accepted and index 3
  // gives 0.
  if (index < 0 || static_cast<size_t>(index) + 2 > extra.size())
    return 0;
  // The low byte comes first, so the bytes 0x34, 0x12 read as 0x1234.
  return static_cast<WORD>(extra[index] | (extra[index + 1] << 8));
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return 0;
  WORD old = GetClassWord(hwnd, index);
  WNDCLASS& wc = w->cls->wc;
  // Just these four fields can be written. Another negative index, such as GCW_CBCLSEXTRA, falls
  // through to the range check and returns 0 with nothing changed.
  switch (index) {
    case GCW_HBRBACKGROUND:
      wc.hbrBackground = HBRUSH(value);
      return old;
    case GCW_HCURSOR:
      wc.hCursor = HCURSOR(value);
      return old;
    case GCW_HICON:
      wc.hIcon = HICON(value);
      return old;
    case GCW_STYLE:
      wc.style = value;
      return old;
    default:
      break;
  }
  auto& extra = w->cls->extra;
  if (index < 0 || static_cast<size_t>(index) + 2 > extra.size())
    return 0;
  extra[index] = LOBYTE(value);
  extra[index + 1] = HIBYTE(value);
  return old;
}

LONG GetClassLong(HWND hwnd, int index) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return 0;
  if (index < 0)
    return GetClassWord(hwnd, index);
  auto& extra = w->cls->extra;
  if (static_cast<size_t>(index) + 4 > extra.size())
    return 0;
  DWORD v = 0;
  // Starts at the highest byte, so 0x78, 0x56, 0x34, 0x12 in memory give 0x12345678.
  for (int i = 3; i >= 0; --i) v = (v << 8) | extra[index + i];
  return static_cast<LONG>(v);
}

LONG SetClassLong(HWND hwnd, int index, LONG value) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return 0;
  // Class fields are words, so only the low 16 bits of the value are used.
  if (index < 0)
    return SetClassWord(hwnd, index, static_cast<WORD>(value));
  auto& extra = w->cls->extra;
  if (static_cast<size_t>(index) + 4 > extra.size())
    return 0;
  LONG old = GetClassLong(hwnd, index);
  for (int i = 0; i < 4; ++i)
    extra[index + i] = static_cast<BYTE>(static_cast<DWORD>(value) >> (8 * i));
  return old;
}
