// The message queue: sent and posted messages, the order in which GetMessage and PeekMessage
// hand them out (posted, input, paint, timers), key translation, dispatching and timers.
#include <algorithm>

#include "win16/kernel/clock.h"
#include "win16/user/first_use.h"
#include "win16/user/idle.h"
#include "win16/user/user_internal.h"

namespace win16::user {

namespace {

// A range of 0 to 0 means no filter, so it lets every message through; otherwise both ends are
// included.
bool InRange(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0)
    return true;
  return message >= first && message <= last;
}

// A null filter accepts every window; a real one accepts itself and the windows IsChild places
// below it.
bool MatchesWindow(HWND msgWindow, HWND filter) {
  return !filter || msgWindow == filter || IsChild(filter, msgWindow);
}

// Tries the sources in a fixed order and stops at the first match, so a timer is looked at only
// when nothing posted, no input and no painting fits the filter. With `remove` false the posted
// message stays queued and a timer stays due.
bool Fetch(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  auto& s = State();
  if (const RemoteWindowOps* ops = GetRemoteWindowOps(); ops && ops->serve)
    ops->serve();
  PollBackend();
  for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
    // WM_QUIT carries no window, so it skips the window filter below, but the message range still
    // applies to it.
    bool quit = it->message == WM_QUIT;
    if (!InRange(it->message, first, last))
      continue;
    if (!quit && !MatchesWindow(it->hwnd, filter))
      continue;
    *out = *it;
    if (remove)
      s.posted.erase(it);
    // Packs x into the low word and y into the high word, for GetMessagePos.
    s.lastMessagePos = MAKELONG(static_cast<WORD>(out->pt.x), static_cast<WORD>(out->pt.y));
    s.lastMessageTime = static_cast<LONG>(out->time);
    return true;
  }
  if (ProcessRawInput(out, filter, first, last, remove)) {
    if (remove)
      NoteInputTaken(*out);
    return true;
  }
  if (InRange(WM_PAINT, first, last)) {
    // A window whose frame alone needs drawing gets WM_NCPAINT at once; WM_PAINT is handed out
    // only for client areas, and never while anything else waits.
    for (int guard = 0; guard < 10000; ++guard) {
      // The bounded loop keeps a window that asks for frame painting again from its own WM_NCPAINT
      // from holding the caller here forever.
      Window* w = FindWindowToPaint(filter);
      if (!w)
        break;
      if (!w->hasUpdate) {
        // Cleared before sending, so that a request made while the handler runs is not wiped out
        // afterwards.
        w->ncPaintPending = false;
        Send(*w, WM_NCPAINT, 0, 0);
        continue;
      }
      *out = MSG{w->handle, WM_PAINT, 0, 0, ClockNow(), s.cursorPos};
      // Nothing here clears hasUpdate, even with `remove`, so the window remains a candidate for
      // WM_PAINT until its update is dealt with elsewhere.
      return true;
    }
  }
  if (InRange(WM_TIMER, first, last) && TakeDueTimer(out, filter, remove))
    return true;
  return false;
}

// Waits for input or the next timer. The headless display never blocks, so the time passes on
// the clock instead (on the virtual clock of tests that is an instant jump).
void Block() {
  DWORD now = ClockNow();
  // An upper limit, so the callers' loops look at the queue again even when no timer is near.
  DWORD waitMs = 50;
  for (const Timer& t : State().timers) {
    // The signed difference survives the clock's wrap: due 5 at now 0xFFFFFFFB gives 10. An
    // overdue timer gives a negative value, raised to 1 below so it cannot turn into a huge
    // unsigned wait.
    int32_t left = static_cast<int32_t>(t.due - now);
    if (left < 1)
      left = 1;
    if (static_cast<DWORD>(left) < waitMs)
      waitMs = static_cast<DWORD>(left);
  }
  display::Backend* backend = Backend();
  if (backend)
    backend->Wait(static_cast<int>(waitMs));
  if (!backend || std::string(backend->Name()) == "headless")
    ClockSleep(waitMs);
}

// Sets `printable` when TranslateMessage may replace the result with the character the display
// reported. Returns 0 for a key that has no character.
char CharForKey(int vk, const std::array<BYTE, 256>& keys, bool& printable) {
  // Bit 0x80 means the key is held; bit 0x01 of Caps Lock is its toggle state.
  bool shift = keys[VK_SHIFT] & 0x80;
  bool ctrl = keys[VK_CONTROL] & 0x80;
  bool caps = keys[VK_CAPITAL] & 0x01;
  printable = true;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives its control code: Ctrl+C is 'C' - 'A' + 1 = 3.
    if (ctrl)
      return static_cast<char>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other, so the letter is upper case only when exactly one is
    // on.
    return static_cast<char>((shift != caps) ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
    // Indexed by digit, from 0: Shift+2 picks '@'.
    static const char shifted[] = ")!@#$%^&*(";
    return shift ? shifted[vk - '0'] : static_cast<char>(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
    return static_cast<char>('0' + vk - VK_NUMPAD0);
  struct Oem {
    int vk;
    char plain, shifted;
  };
  static const Oem oem[] = {
      {0xBA, ';', ':'},   {0xBB, '=', '+'},        {0xBC, ',', '<'},       {0xBD, '-', '_'},
      {0xBE, '.', '>'},   {0xBF, '/', '?'},        {0xC0, '`', '~'},       {0xDB, '[', '{'},
      {0xDC, '\\', '|'},  {0xDD, ']', '}'},        {0xDE, '\'', '"'},      {VK_MULTIPLY, '*', '*'},
      {VK_ADD, '+', '+'}, {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'}, {VK_DIVIDE, '/', '/'}};
  for (const Oem& o : oem)
    if (o.vk == vk)
      return shift ? o.shifted : o.plain;
  if (vk == VK_SPACE)
    return ' ';
  printable = false;
  switch (vk) {
    case VK_RETURN:
      return ctrl ? '\n' : '\r';
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

}  // namespace

// The first due timer in the list wins, not the most overdue one.
bool TakeDueTimer(MSG* out, HWND filter, bool remove) {
  auto& s = State();
  DWORD now = ClockNow();
  for (Timer& t : s.timers) {
    if (filter && t.hwnd != filter)
      continue;
    if (static_cast<int32_t>(now - t.due) < 0)
      continue;
    *out = MSG{t.hwnd, WM_TIMER,   static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(t.proc),
               now,    s.cursorPos};
    // Counts from now rather than from the old due time, so missed periods merge into one message:
    // a 100 ms timer due at 1000 but taken at 1350 is next due at 1450. A zero period becomes 1
    // ms.
    if (remove)
      t.due = now + (t.elapse ? t.elapse : 1);
    return true;
  }
  return false;
}

}  // namespace win16::user

using namespace win16::user;
using win16::ClockNow;
using win16::RunUserIdleHook;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return 0;
  return Send(*w, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !IsWindow(hwnd))
    return FALSE;
  State().posted.push_back(MSG{hwnd, message, wParam, lParam, ClockNow(), State().cursorPos});
  return TRUE;
}

// Queued at the back, so messages posted earlier that fit the caller's filter are handed out
// first.
void PostQuitMessage(int exitCode) {
  State().posted.push_back(
      MSG{HWND(), WM_QUIT, static_cast<WPARAM>(exitCode), 0, ClockNow(), State().cursorPos});
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  if (!msg)
    return FALSE;
  bool remove = flags & PM_REMOVE;
  if (Fetch(msg, hwnd, first, last, remove))
    return TRUE;
  FlushDisplay();
  // The idle hook runs only when the queue had nothing, and earns one more look if it reports
  // true; PM_NOYIELD skips it.
  if (!(flags & PM_NOYIELD) && RunUserIdleHook() && Fetch(msg, hwnd, first, last, remove))
    return TRUE;
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  if (!msg)
    return FALSE;
  for (;;) {
    // WM_QUIT ends the caller's loop through FALSE, with `msg` still filled in, so the exit code
    // can be read from wParam.
    if (Fetch(msg, hwnd, first, last, true))
      return msg->message == WM_QUIT ? FALSE : TRUE;
    FlushDisplay();
    if (RunUserIdleHook())
      continue;
    Block();
  }
}

void WaitMessage() {
  MSG msg;
  for (;;) {
    // Only peeks, so the message that ends the wait is still there for the next GetMessage.
    if (Fetch(&msg, HWND(), 0, 0, false))
      return;
    FlushDisplay();
    if (RunUserIdleHook())
      continue;
    Block();
  }
}

DWORD GetMessagePos() {
  return State().lastMessagePos;
}
LONG GetMessageTime() {
  return State().lastMessageTime;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg)
    return FALSE;
  bool sys = msg->message == WM_SYSKEYDOWN;
  if (msg->message != WM_KEYDOWN && !sys)
    return FALSE;
  auto& s = State();
  // The character the display reports for a key press travels right behind it.
  PollBackend();
  bool printable = false;
  char ch = CharForKey(msg->wParam, s.syncKeys, printable);
  // A character the display reported for this key press (its keyboard layout knows best).
  if (printable && !s.rawInput.empty() &&
      s.rawInput.front().event.type == win16::display::EventType::Char) {
    ch = static_cast<char>(s.rawInput.front().event.ch);
    // Taken off the queue so that one key press yields one character.
    s.rawInput.pop_front();
  }
  if (!ch)
    return FALSE;
  if (sys && ch >= 'A' && ch <= 'Z')
    ch = static_cast<char>(ch - 'A' + 'a');
  MSG out{msg->hwnd,
          static_cast<UINT>(sys ? WM_SYSCHAR : WM_CHAR),
          static_cast<WPARAM>(static_cast<BYTE>(ch)),
          msg->lParam,
          msg->time,
          msg->pt};
  // Goes to the front, so the character is handed out ahead of messages already posted.
  s.posted.push_front(out);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg)
    return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // The window may have been destroyed after the message was fetched; its callback is then not
    // run.
    if (msg->hwnd && !IsWindow(msg->hwnd))
      return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  Window* w = FindWindowRecord(msg->hwnd);
  if (!w)
    return 0;
  State().lastMessageTime = static_cast<LONG>(msg->time);
  return Send(*w, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc)
    return 0;
  return proc(hwnd, message, wParam, lParam);
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
  auto& s = State();
  if (hwnd && !IsWindow(hwnd))
    return 0;
  DWORD due = ClockNow() + elapseMs;
  if (hwnd) {
    for (Timer& t : s.timers) {
      // Setting a window's existing id again restarts that timer instead of adding a second.
      if (t.hwnd == hwnd && t.id == id) {
        t.elapse = elapseMs;
        t.proc = proc;
        t.due = due;
        return id ? id : 1;
      }
    }
    s.timers.push_back(Timer{hwnd, id, elapseMs, proc, due});
    return id ? id : 1;
  }
  // Without a window the caller's `id` is ignored and a fresh one returned, which KillTimer needs
  // along with a null window. The counter skips 0 when it wraps, as 0 reports failure.
  UINT newId = s.nextTimerId++;
  if (s.nextTimerId == 0)
    s.nextTimerId = 1;
  s.timers.push_back(Timer{HWND(), newId, elapseMs, proc, due});
  return newId;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto& timers = State().timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end())
    return FALSE;
  timers.erase(it);
  return TRUE;
}
