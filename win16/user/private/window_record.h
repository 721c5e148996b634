// The window manager's records of classes and windows, the table that finds them by handle,
// and the geometry and z-order helpers over them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win16/gdi/surface.h"
#include "win16/user.h"
#include "win16/user/private/made_on_first_use.h"
#include "win16/user/windows/window.h"

namespace win16::user {

struct ClassRecord {
  std::string name;
  WNDCLASS wc{};
  std::string menuName;
  std::vector<BYTE> extra;  // class extra bytes
  bool system = false;
  ATOM atom = 0;
};

struct Window {
  HWND handle;
  std::shared_ptr<ClassRecord> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HINSTANCE instance;
  HWND parent;  // children only
  HWND owner;   // top-level windows only
  WORD id = 0;  // children: the control id; top-level windows: the menu handle
  std::string text;
  RECT rect{};    // children: in the parent's client coordinates; top-level: on the screen
  RECT client{};  // the client area relative to the window's top-left corner
  std::vector<BYTE> extra;
  std::vector<HWND> children;  // topmost first
  // The child that GetDlgItem last found here, and for which id: the answer while no child list
  // and no control id has changed since (childrenStamp), so that a loop asking for the
  // same control again and again does not search the children each time.
  uint32_t dlgItemStamp = 0;
  WORD dlgItemId = 0;
  HWND dlgItem;

  bool destroying = false;
  bool iconic = false;
  bool zoomed = false;
  RECT restoreRect{};
  bool redrawOff = false;
  bool ncActive = false;  // the caption is drawn as active
  bool sizeSent = false;

  // Painting: one update rectangle in client coordinates.
  bool hasUpdate = false;
  RECT update{};
  bool erasePending = false;
  bool ncPaintPending = false;

  void* controlData = nullptr;
  ControlDataDestructor controlDestroy = nullptr;
  HFONT font;

  HWND lastFocus;  // top-level windows: the focus to give back on activation

  // Top-level windows only: the backing surface (the whole window rectangle).
  std::unique_ptr<gdi::Surface> surface;
};

// The windows' record, owned by windows/: the windows, their classes and the order of the
// top-level ones. The other folders reach it through the functions below.
struct WindowSet {
  std::map<WORD, std::unique_ptr<Window>> windows;
  // The same records by handle value, for lookups in constant time (message loops look windows
  // up on every pass); kept with `windows` by AddWindowRecord and RemoveWindowRecord.
  std::vector<Window*> byHandle;
  WORD nextHandle = 0x0100;
  std::vector<std::shared_ptr<ClassRecord>> classes;
  ATOM nextAtom = 0xC000;
  std::vector<HWND> topLevels;  // topmost first
};
inline constinit MadeOnFirstUse<WindowSet> windowSet;

// Changes whenever a child list or a control id changes (NoteChildrenChanged); never 0, so a
// fresh window's GetDlgItem answer (stamp 0) is never taken for a valid one. Beside the record,
// not in it: GetDlgItem compares it on every call.
inline constinit uint32_t childrenStamp = 1;

// Called wherever a window's children, their order or a control id changes.
inline void NoteChildrenChanged() {
  if (++childrenStamp == 0)
    childrenStamp = 1;
}

// Lookups. Window() is null for handles that are not (or no longer) windows.
// The window table as lookups read it: byHandle's elements and their number, kept beside it by
// the functions that change it, so that a lookup is two dependent loads (a control's words are
// read and written between every kilobyte of a long loop).
inline constinit Window* const* windowTable = nullptr;
inline constinit size_t windowTableSize = 0;
inline Window* FindWindowRecord(HWND hwnd) {
  return hwnd.value < windowTableSize ? windowTable[hwnd.value] : nullptr;
}
void AddWindowRecord(WORD handle, std::unique_ptr<Window> record);
void RemoveWindowRecord(WORD handle);
void ClearWindowRecords();
std::shared_ptr<ClassRecord> FindClass(LPCSTR name, HINSTANCE instance);
void ClearClasses(bool keepSystem);

// Geometry helpers.
POINT WindowOrigin(const Window& w);  // the window's top-left corner on the screen
POINT ClientOrigin(const Window& w);  // the client area's top-left corner on the screen
RECT ScreenRect(const Window& w);
Window* TopLevelOf(Window* w);
bool IsVisibleChain(const Window& w);
bool IsEnabledChain(const Window& w);
void RecalcClient(Window& w);  // WM_NCCALCSIZE
bool IsDialogWindow(const Window& w);

// Z-order of top-level windows, owned popups kept above their owners.
void RaiseTopLevel(HWND hwnd);
void RemoveFromZOrder(HWND hwnd);
const std::vector<HWND>& TopLevels();  // topmost first

// Forgets the top-level order and starts handles afresh, as the desktop closes (after its
// windows are destroyed and their records cleared).
void ResetWindows();

// Sends a message without the IsWindow check (the window is known to exist).
LRESULT Send(Window& w, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win16::user
