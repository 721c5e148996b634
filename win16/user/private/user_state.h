// The window layer's one state: the windows, the queue, the input and the drag, made on first use
// and reset as a whole when the desktop closes.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "win16/user/private/input_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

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

// What each part resets when the desktop closes.
void ResetLook();
void ResetIdleHook();
void ResetMessageBoxes();
void ResetSystemMenu();

}  // namespace win16::user
