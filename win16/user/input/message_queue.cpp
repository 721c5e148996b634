// The message queue: sent and posted messages (from other threads too), the order in which
// GetMessage and PeekMessage hand them out (posted, input, paint, timers), their waits, key
// translation, dispatching and timers.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "win16/kernel/clock.h"
#include "win16/kernel/wait.h"
#include "win16/user/input/host_close.h"
#include "win16/user/input/idle.h"
#include "win16/user/private/input_state.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"
#include "win16/user/windows/first_use.h"

namespace win16::user {

namespace {

bool InRange(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0)
    return true;
  return message >= first && message <= last;
}

bool MatchesWindow(HWND msgWindow, HWND filter) {
  return !filter || msgWindow == filter || IsChild(filter, msgWindow);
}

// Messages posted from other threads wait here until the program's thread takes them into its
// queue; the flag lets a look at the queue pass without taking the lock.
struct CrossThreadPosts {
  std::mutex lock;
  std::deque<MSG> messages;
};

CrossThreadPosts& Inbox() {
  static CrossThreadPosts inbox;
  return inbox;
}

constinit std::atomic<bool> inboxHoldsMessages{false};

__attribute__((noinline)) void TakeCrossThreadPostsNow() {
  CrossThreadPosts& inbox = Inbox();
  std::deque<MSG> taken;
  {
    std::lock_guard<std::mutex> hold(inbox.lock);
    taken.swap(inbox.messages);
    inboxHoldsMessages.store(false, std::memory_order_relaxed);
  }
  auto& s = queueState();
  for (MSG& m : taken) {
    // Checked here, where the window table may be read: a window gone meanwhile gets nothing.
    if (m.hwnd && !IsWindow(m.hwnd))
      continue;
    m.time = ClockNow();
    m.pt = inputState().cursorPos;
    s.posted.push_back(m);
  }
}

void TakeCrossThreadPosts() {
  if (inboxHoldsMessages.load(std::memory_order_acquire))
    TakeCrossThreadPostsNow();
}

void PostFromOtherThread(const MSG& message) {
  CrossThreadPosts& inbox = Inbox();
  {
    std::lock_guard<std::mutex> hold(inbox.lock);
    inbox.messages.push_back(message);
    inboxHoldsMessages.store(true, std::memory_order_release);
  }
  WakeWait();
}

// What the queue holds, in the order it is handed out: posted messages, input, paint, timers.
__attribute__((noinline)) bool FetchQueued(MSG* out, HWND filter, UINT first, UINT last,
                                           bool remove) {
  auto& s = queueState();
  for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
    bool quit = it->message == WM_QUIT;
    if (!InRange(it->message, first, last))
      continue;
    if (!quit && !MatchesWindow(it->hwnd, filter))
      continue;
    *out = *it;
    if (remove)
      s.posted.erase(it);
    s.lastMessagePos = MAKELONG(static_cast<WORD>(out->pt.x), static_cast<WORD>(out->pt.y));
    s.lastMessageTime = static_cast<LONG>(out->time);
    return true;
  }
  if (!s.rawInput.empty() && ProcessRawInput(out, filter, first, last, remove)) {
    if (remove)
      NoteInputTaken(*out);
    return true;
  }
  if (paintMayBePending && InRange(WM_PAINT, first, last)) {
    // A window whose frame alone needs drawing gets WM_NCPAINT at once; WM_PAINT is handed out
    // only for client areas, and never while anything else waits.
    for (int guard = 0; guard < 10000; ++guard) {
      Window* w = FindWindowToPaint(filter);
      if (!w)
        break;
      if (!w->hasUpdate) {
        w->ncPaintPending = false;
        Send(*w, WM_NCPAINT, 0, 0);
        continue;
      }
      *out = MSG{w->handle, WM_PAINT, 0, 0, ClockNow(), inputState().cursorPos};
      return true;
    }
  }
  if (InRange(WM_TIMER, first, last) && !s.timers.empty() && TakeDueTimer(out, filter, remove))
    return true;
  return false;
}

// Takes in what has arrived for the queue (other threads' posts, the sources, display input) and
// says whether the queue holds anything at all. `coarseNow`: the look's reading of the coarse
// clock. Apart from the message's arguments, so that the look at an empty queue (the common case
// of a loop that pumps between pieces of work) stays a handful of loads and no call.
__attribute__((always_inline)) inline bool Gather(DWORD coarseNow) {
  TakeCrossThreadPosts();
  // The sources (display input, the instance socket) are looked at only now and then; in
  // between, only what is already in memory is looked at, so a look makes no system call.
  LookAtSources(coarseNow);
  if (display::Backend* backend = Backend(); backend && backend->InputPending())
    PollBackend();
  const QueueState* q = queueState.IfMade();
  return paintMayBePending ||
         (q && (!q->posted.empty() || !q->rawInput.empty() || !q->timers.empty()));
}

inline bool Fetch(MSG* out, HWND filter, UINT first, UINT last, bool remove, DWORD coarseNow) {
  return Gather(coarseNow) && FetchQueued(out, filter, first, last, remove);
}

int Earliest(int a, int b) {
  if (a < 0)
    return b;
  if (b < 0)
    return a;
  return a < b ? a : b;
}

// Milliseconds until the next timer or the idle hook's own time, -1 when neither is set.
int UntilNextDue() {
  DWORD now = ClockNow();
  int wait = -1;
  auto consider = [&](DWORD at) {
    int32_t left = static_cast<int32_t>(at - now);
    wait = Earliest(wait, left < 0 ? 0 : left);
  };
  for (const Timer& t : queueState().timers) consider(t.due);
  DWORD hookAt = 0;
  if (IdleHookWakeTime(&hookAt))
    consider(hookAt);
  return wait;
}

// Blocks in the thread's one wait until input, a posted message, a source, the next timer or
// the idle hook's time. On the virtual clock of tests that is a jump of the clock instead.
void Block() {
  int wait = UntilNextDue();
  if (display::Backend* backend = Backend()) {
    int prepared = backend->PrepareWait();
    if (prepared == 0)
      return;
    wait = Earliest(wait, prepared);
  }
  WaitOnce(wait);
}

// How long a look at an empty queue may wait for outside work (a driver request) to complete
// before it returns anyway, so that a loop polling for that work still runs its own steps
// (the elapsed time of an update) several times a second.
constexpr int kYieldMs = 10;

// A look at an empty queue while outside work is outstanding: the caller is polling for that
// work, and nothing of this thread's can move before it completes or something arrives, so the
// look waits for the first of the two, a few milliseconds at most, as Windows 3.1 gave the time
// to other tasks. Without outside work a look returns at once: work that reports its progress
// between looks (the error detection code over 16 MB) must not be slowed by them.
// True when it waited (something may have arrived).
bool YieldToOutsideWork() {
  if (!OutsideWorkPending())
    return false;
  int wait = Earliest(UntilNextDue(), kYieldMs);
  if (display::Backend* backend = Backend()) {
    int prepared = backend->PrepareWait();
    if (prepared == 0)
      return true;
    wait = Earliest(wait, prepared);
  }
  WaitOnceReal(wait);
  return true;
}

// Messages posted by another thread take the locked road; the program's own thread (the one
// that opened the desktop) posts straight into its queue.
bool OnProgramThread() {
  std::thread::id owner = queueState().programThread;
  return owner == std::thread::id() || owner == std::this_thread::get_id();
}

char CharForKey(int vk, const std::array<BYTE, 256>& keys, bool& printable) {
  bool shift = keys[VK_SHIFT] & 0x80;
  bool ctrl = keys[VK_CONTROL] & 0x80;
  bool caps = keys[VK_CAPITAL] & 0x01;
  printable = true;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl)
      return static_cast<char>(vk - 'A' + 1);
    return static_cast<char>((shift != caps) ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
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

bool TakeDueTimer(MSG* out, HWND filter, bool remove) {
  auto& s = queueState();
  DWORD now = ClockNow();
  for (Timer& t : s.timers) {
    if (filter && t.hwnd != filter)
      continue;
    if (static_cast<int32_t>(now - t.due) < 0)
      continue;
    *out = MSG{t.hwnd,
               WM_TIMER,
               static_cast<WPARAM>(t.id),
               reinterpret_cast<LPARAM>(t.proc),
               now,
               inputState().cursorPos};
    if (remove)
      t.due = now + (t.elapse ? t.elapse : 1);
    return true;
  }
  return false;
}

void KillWindowTimers(HWND hwnd) {
  std::erase_if(queueState().timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void AdoptProgramThread() {
  queueState().programThread = std::this_thread::get_id();
}

void ResetQueue() {
  auto& s = queueState();
  s.posted.clear();
  s.rawInput.clear();
  s.timers.clear();
  s.nextTimerId = 1;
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
  if (!OnProgramThread()) {
    PostFromOtherThread(MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}});
    return TRUE;
  }
  if (hwnd && !IsWindow(hwnd))
    return FALSE;
  queueState().posted.push_back(
      MSG{hwnd, message, wParam, lParam, ClockNow(), inputState().cursorPos});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  MSG quit{HWND(), WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0, POINT{0, 0}};
  if (!OnProgramThread()) {
    PostFromOtherThread(quit);
    return;
  }
  quit.time = ClockNow();
  quit.pt = inputState().cursorPos;
  queueState().posted.push_back(quit);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  if (!msg)
    return FALSE;
  bool remove = flags & PM_REMOVE;
  // One reading of the clock serves the whole look (often the one GetTickCount just made).
  DWORD tick = win16::CoarseClockForLook();
  FlushDisplayAt(tick);
  if (Fetch(msg, hwnd, first, last, remove, tick))
    return TRUE;
  if (flags & PM_NOYIELD)
    return FALSE;
  if (RunUserIdleHook() && Fetch(msg, hwnd, first, last, remove, win16::CoarseClockNow()))
    return TRUE;
  if (YieldToOutsideWork() && Fetch(msg, hwnd, first, last, remove, win16::CoarseClockNow()))
    return TRUE;
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  if (!msg)
    return FALSE;
  for (;;) {
    DWORD tick = win16::CoarseClockForLook();
    FlushDisplayAt(tick);
    if (Fetch(msg, hwnd, first, last, true, tick))
      return msg->message == WM_QUIT ? FALSE : TRUE;
    // The program waits for input: where a close that the host asked for is carried out.
    if (StepHostClose())
      continue;
    if (RunUserIdleHook())
      continue;
    Block();
  }
}

void WaitMessage() {
  MSG msg;
  for (;;) {
    DWORD tick = win16::CoarseClockForLook();
    FlushDisplayAt(tick);
    if (Fetch(&msg, HWND(), 0, 0, false, tick))
      return;
    if (RunUserIdleHook())
      continue;
    Block();
  }
}

DWORD GetMessagePos() {
  return queueState().lastMessagePos;
}
LONG GetMessageTime() {
  return queueState().lastMessageTime;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg)
    return FALSE;
  bool sys = msg->message == WM_SYSKEYDOWN;
  if (msg->message != WM_KEYDOWN && !sys)
    return FALSE;
  auto& s = queueState();
  // The character the display reports for a key press travels right behind it.
  PollBackend();
  bool printable = false;
  char ch = CharForKey(msg->wParam, inputState().syncKeys, printable);
  // A character the display reported for this key press (its keyboard layout knows best).
  if (printable && !s.rawInput.empty() &&
      s.rawInput.front().event.type == win16::display::EventType::Char) {
    ch = static_cast<char>(s.rawInput.front().event.ch);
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
  s.posted.push_front(out);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg)
    return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (msg->hwnd && !IsWindow(msg->hwnd))
      return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  Window* w = FindWindowRecord(msg->hwnd);
  if (!w)
    return 0;
  queueState().lastMessageTime = static_cast<LONG>(msg->time);
  return Send(*w, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc)
    return 0;
  return proc(hwnd, message, wParam, lParam);
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
  auto& s = queueState();
  if (hwnd && !IsWindow(hwnd))
    return 0;
  DWORD due = ClockNow() + elapseMs;
  if (hwnd) {
    for (Timer& t : s.timers) {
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
  UINT newId = s.nextTimerId++;
  if (s.nextTimerId == 0)
    s.nextTimerId = 1;
  s.timers.push_back(Timer{HWND(), newId, elapseMs, proc, due});
  return newId;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto& timers = queueState().timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end())
    return FALSE;
  timers.erase(it);
  return TRUE;
}
