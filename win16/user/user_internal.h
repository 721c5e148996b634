// The window manager's own records: classes, windows, the queue and the input state, shared by
// the files of the window layer.
#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "win16/display/backend.h"
#include "win16/gdi/surface.h"
#include "win16/kernel/clock.h"
#include "win16/user.h"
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

struct Timer {
  HWND hwnd;
  UINT id = 0;
  DWORD elapse = 0;
  TIMERPROC proc = nullptr;
  DWORD due = 0;
};

// One input record as polled, with the key state right after it.
struct RawInput {
  display::InputEvent event;
  DWORD time = 0;
  std::array<BYTE, 256> keys{};
};

struct UserState {
  std::map<WORD, std::unique_ptr<Window>> windows;
  // The same records by handle value, for lookups in constant time (message loops look windows
  // up on every pass); kept with `windows` by AddWindowRecord and RemoveWindowRecord.
  std::vector<Window*> byHandle;
  WORD nextHandle = 0x0100;
  std::vector<std::shared_ptr<ClassRecord>> classes;
  ATOM nextAtom = 0xC000;
  std::vector<HWND> topLevels;  // topmost first

  std::deque<MSG> posted;
  std::deque<RawInput> rawInput;
  std::vector<Timer> timers;
  UINT nextTimerId = 1;

  HWND focus;
  HWND active;
  HWND capture;
  std::array<BYTE, 256> asyncKeys{};  // bit 7 down, bit 0 toggled
  std::array<BYTE, 256> syncKeys{};   // as of the message being handled
  POINT cursorPos{0, 0};
  DWORD lastMessagePos = 0;
  LONG lastMessageTime = 0;

  // Double-click detection.
  DWORD lastClickTime = 0;
  POINT lastClickPos{-100, -100};
  int lastClickButton = 0;
  HWND lastClickWindow;
  bool lastClickWasDouble = false;

  // Moving a window by its caption, or a desktop icon; an icon being dragged shows as the image
  // that WM_QUERYDRAGICON gave (or its class icon) under the mouse, and moves when it is dropped.
  HWND dragWindow;
  POINT dragOffset{0, 0};
  HICON dragIcon;

  int beepCount = 0;

  // The thread that opened the desktop: the program's thread, whose queue this is.
  std::thread::id programThread;

  // Some window may need painting: set by whatever can make one need it (invalidation, a window
  // shown, restored, restyled or drawing again), cleared by a search that finds none, so that a
  // look at the queue walks the windows only when there may be something to find.
  bool paintMayBePending = true;
};

// Changes whenever a child list or a control id changes (NoteChildrenChanged); never 0, so a
// fresh window's GetDlgItem answer (stamp 0) is never taken for a valid one. Beside the state,
// not in it: GetDlgItem compares it on every call.
inline constinit uint32_t childrenStamp = 1;

// The one instance, made on first use; State() is inline (every look at the queue reaches for
// it many times) and reads a plain pointer, not a guarded static: its first call goes out of
// line to make the instance, and every later one is a single load.
UserState& MakeState();
inline constinit std::atomic<UserState*> madeState{nullptr};  // set by MakeState
inline UserState& State() {
  UserState* state = madeState.load(std::memory_order_acquire);
  return state ? *state : MakeState();
}
// The instance if it is made, else null: before it is made there is no window, no message and
// nothing to paint, so a lookup or a look at the queue can answer without making it (and,
// calling nothing, costs a few instructions).
inline UserState* StateIfMade() {
  return madeState.load(std::memory_order_acquire);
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

// The frame: insets and caption, from the styles.
struct FrameMetrics {
  int left = 0, top = 0, right = 0, bottom = 0;  // the client's insets inside the window
  int border = 0;                                // thickness of the outer frame on each side
  bool caption = false;
  RECT captionRect{};  // relative to the window's top-left
  RECT sysMenuRect{};
  RECT minRect{};
  RECT maxRect{};
  RECT closeRect{};  // the Windows 95 look only
};
// The frame of the system's look (frame.cpp for Windows 3.1, frame_95.cpp for Windows 95).
FrameMetrics ComputeFrame(const Window& w);
int FrameHitTest(const Window& w, POINT screen);
void PaintFrame(Window& w);
FrameMetrics ComputeFrame95(const Window& w);
void PaintFrame95(Window& w);
// Whether a window has the modal dialog frame (DS_MODALFRAME, WS_EX_DLGMODALFRAME, or a
// dialog frame without a border).
bool HasModalFrame(const Window& w);
void ShowSystemMenu(HWND hwnd);
// Whether the system menu's command (SC_CLOSE, ...) can be chosen now; the caption boxes that
// stand for it are disabled where it is not.
bool SystemMenuCommandEnabled(const Window& w, UINT command);

// Painting.
void InvalidateWindowRect(Window& w, const RECT* clientRect, bool erase, bool frameToo,
                          bool fromParent = false);
void InvalidateScreenArea(Window& parent, const RECT& parentClientRect);
Window* FindWindowToPaint(HWND filter);  // parents before children; null when none
inline void NotePaintMayBePending() {
  State().paintMayBePending = true;
}
// Called wherever a window's children, their order or a control id changes.
inline void NoteChildrenChanged() {
  if (++childrenStamp == 0)
    childrenStamp = 1;
}
void MarkDamage(const RECT& screen);
void MarkWindowDamage(const Window& w);
void EnsureSurface(Window& w);
HDC MakeWindowDC(Window& w, bool wholeWindow, const RECT* clipClient);

// Desktop.
void EnsureDesktop();
// The open desktop's backend, null while none is open. A plain pointer, set by the desktop as it
// opens and closes: every look at the queue asks it for input.
inline constinit display::Backend* openBackend = nullptr;
inline display::Backend* Backend() {
  return openBackend;
}
void PollBackend();
void FlushDisplay();
// Whether a present may be due, kept by the desktop where the look at the queue reads it without
// a call: `pending` while anything changed or composed is not yet presented; `waitingCoarse`
// while a present waits for the refresh (on the host's clock only), when until the coarse clock
// shows `coarseNotBefore` it surely is not due, and a look need not read the exact clock.
struct PresentGate {
  bool pending = false;
  bool waitingCoarse = false;
  DWORD coarseNotBefore = 0;
};
inline constinit PresentGate presentGate;
void FlushDisplayNow(DWORD coarseNow);  // presents if the refresh allows
// FlushDisplay with the caller's reading of the coarse clock.
inline void FlushDisplayAt(DWORD coarseNow) {
  const PresentGate& g = presentGate;
  if (!g.pending)
    return;
  if (g.waitingCoarse && !clock_detail::clockState.isVirtual &&
      static_cast<int32_t>(coarseNow - g.coarseNotBefore) < 0)
    return;
  FlushDisplayNow(coarseNow);
}

// Focus and activation.
void ActivateWindow(Window* w, UINT how);
// Activates the window that follows `leaving`: its owner, else the topmost eligible window. With
// none, `leaving` is deactivated, unless `keepWhenAlone` (a minimised window that is the only
// one stays active, so the keyboard still reaches its system menu).
void ActivateNextAfter(Window* leaving, bool keepWhenAlone = false);
void FixFocusAfterLoss(Window& gone);

// Input.
bool ProcessRawInput(MSG* out, HWND filter, UINT first, UINT last, bool remove);
void CancelDrag();

// Timers.
bool TakeDueTimer(MSG* out, HWND filter, bool remove);

// Z-order of top-level windows, owned popups kept above their owners.
void RaiseTopLevel(HWND hwnd);
void RemoveFromZOrder(HWND hwnd);

// Cursor.
HCURSOR ClassCursor(const Window& w);
const gdi::Surface* CursorImage(HCURSOR cursor, POINT* hotSpot, const std::vector<uint8_t>** mask);
int CursorCount();
HCURSOR CurrentCursor();
void ResetCursors();

// Icons drawn for minimised windows.
HICON ClassIcon(const Window& w);

void ResetLook();
void ResetIdleHook();
void ResetMessageBoxes();
void ResetSystemMenu();

// Sends a message without the IsWindow check (the window is known to exist).
LRESULT Send(Window& w, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win16::user
