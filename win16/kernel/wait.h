// The program thread's one wait: an epoll set over every descriptor that can give the thread
// work, an eventfd through which other threads wake it, and the deadlines of what needs the
// thread at a time of its own (the display's next present).
#pragma once

#include <atomic>

#include "win16/types.h"

namespace win16 {

// What every look at the queue asks before anything else, kept where the inline checks below
// can read it without a call (a loop that reports progress every kilobyte looks that often).
namespace wait_detail {
inline constinit std::atomic<int> outsideWork{0};
inline constinit DWORD lastSourcesLook = 0;
void LookAtSourcesNow(DWORD coarseNow);
}  // namespace wait_detail

// A descriptor the wait watches (readable, level-triggered) and what to do when it is readable:
// `ready` runs on the program's thread, from a wait or from a look. Every source of the process
// registers here (display input, the instance socket and its peers), so one wait covers them all.
// False when the descriptor cannot be watched.
using WaitSourceProc = void (*)(void* context);
bool AddWaitSource(int fd, WaitSourceProc ready, void* context);
void RemoveWaitSource(int fd);

// Something that needs the thread at a time of its own. `next` is asked before every wait and
// stores the time (on ClockNow's clock) when there is one; `run` is called once it has come.
struct WaitDeadline {
  bool (*next)(void* context, DWORD* at) = nullptr;
  void (*run)(void* context) = nullptr;
  void* context = nullptr;
};
void AddWaitDeadline(const WaitDeadline& deadline);
void RemoveWaitDeadline(void* context);

// From any thread: the wait returns (a message posted from another thread, a finished request).
void WakeWait();
// On the program's thread: whether WakeWait was called since the last time this was asked.
bool TakeWake();

// A request that another thread carries out while this one polls for its result (a driver's
// request block). While any is outstanding, a look at an empty message queue may yield on the
// wait until it completes. EndOutsideWork may be called from any thread and wakes the wait.
void BeginOutsideWork();
void EndOutsideWork();
inline bool OutsideWorkPending() {
  return wait_detail::outsideWork.load(std::memory_order_acquire) > 0;
}

// Blocks until a source turns readable, WakeWait is called, a deadline falls due or `timeoutMs`
// pass (negative: no limit); runs the procedures of the ready sources and the due deadlines.
// On the virtual clock of tests nothing blocks: the sources are looked at and the clock jumps to
// the timeout or the earliest deadline (50 ms when there is neither). True when it returned for
// something other than the time running out.
bool WaitOnce(int timeoutMs);
// The same in real time whatever the clock: for outside work, which runs on the host's time.
bool WaitOnceReal(int timeoutMs);

// Looks at the sources without blocking and runs what is ready, and the due deadlines; at most
// once per tick of the coarse clock (a few ms), so that a loop that looks often makes no system
// call on most looks. `coarseNow` is the look's reading of the coarse clock (CoarseClockForLook).
inline void LookAtSources(DWORD coarseNow) {
  if (coarseNow != wait_detail::lastSourcesLook)
    wait_detail::LookAtSourcesNow(coarseNow);
}

// Runs the deadlines whose time has come, without looking at the sources: for a call into the
// platform made on the program's thread in the middle of work that neither waits nor looks at the
// queue (a driver request submitted during the bus scan), so that a present falls due there too.
void RunDueDeadlinesNow();

// How many times the wait has blocked (or, on the virtual clock, let time pass), for tests.
unsigned long WaitCount();

}  // namespace win16
