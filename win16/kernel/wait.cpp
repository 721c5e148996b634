// The one wait of the program's thread: epoll over the registered sources and the wake eventfd,
// with the registered deadlines folded into its timeout.
#include "win16/kernel/wait.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "win16/kernel.h"
#include "win16/kernel/clock.h"

namespace win16 {

namespace {

struct Source {
  int fd;
  WaitSourceProc ready;
  void* context;
};

struct WaitState {
  int epoll = -1;
  int wakeFd = -1;
  std::vector<Source> sources;
  std::vector<WaitDeadline> deadlines;
  unsigned long waits = 0;
  // Set by the first WakeWait after a drain, so that a burst of wakes writes the eventfd once.
  std::atomic<bool> signalled{false};

  WaitState() {
    epoll = epoll_create1(EPOLL_CLOEXEC);
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll >= 0 && wakeFd >= 0) {
      epoll_event e{};
      e.events = EPOLLIN;
      e.data.fd = wakeFd;
      epoll_ctl(epoll, EPOLL_CTL_ADD, wakeFd, &e);
    }
  }
};

using wait_detail::outsideWork;

// Made on first use from whichever thread comes first; the descriptors never change after.
WaitState& W() {
  static WaitState state;
  return state;
}

void DrainWake(WaitState& w) {
  uint64_t count;
  while (read(w.wakeFd, &count, sizeof count) > 0) {
  }
  // After the drain: a wake that lands from here on writes the eventfd again. The exchange also
  // makes what the waking thread stored before its wake visible here.
  w.signalled.exchange(false, std::memory_order_acq_rel);
}

void RunReady(WaitState& w, const epoll_event* events, int count) {
  for (int i = 0; i < count; ++i) {
    int fd = events[i].data.fd;
    if (fd == w.wakeFd) {
      DrainWake(w);
      continue;
    }
    // Looked up afresh: an earlier procedure may have removed this source.
    auto it = std::find_if(w.sources.begin(), w.sources.end(),
                           [fd](const Source& s) { return s.fd == fd; });
    if (it != w.sources.end()) {
      Source source = *it;
      source.ready(source.context);
    }
  }
}

// Milliseconds to the earliest deadline (0 when one is due), or -1 when there is none.
int UntilNextDeadline(const WaitState& w) {
  int best = -1;
  DWORD now = ClockNow();
  for (const WaitDeadline& d : w.deadlines) {
    DWORD at = 0;
    if (!d.next || !d.next(d.context, &at))
      continue;
    int32_t left = static_cast<int32_t>(at - now);
    if (left < 0)
      left = 0;
    if (best < 0 || left < best)
      best = left;
  }
  return best;
}

void RunDueDeadlines(WaitState& w) {
  std::vector<WaitDeadline> copy = w.deadlines;
  DWORD now = ClockNow();
  for (const WaitDeadline& d : copy) {
    DWORD at = 0;
    if (d.next && d.next(d.context, &at) && static_cast<int32_t>(now - at) >= 0 && d.run)
      d.run(d.context);
  }
}

int Earliest(int a, int b) {
  if (a < 0)
    return b;
  if (b < 0)
    return a;
  return std::min(a, b);
}

int Poll(WaitState& w, int timeoutMs) {
  epoll_event events[16];
  int n = epoll_wait(w.epoll, events, 16, timeoutMs);
  if (n < 0)
    return errno == EINTR ? 1 : 0;  // a signal is something to look at
  RunReady(w, events, n);
  return n;
}

}  // namespace

bool AddWaitSource(int fd, WaitSourceProc ready, void* context) {
  WaitState& w = W();
  if (w.epoll < 0 || fd < 0 || !ready)
    return false;
  RemoveWaitSource(fd);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.fd = fd;
  if (epoll_ctl(w.epoll, EPOLL_CTL_ADD, fd, &e) != 0)
    return false;
  w.sources.push_back(Source{fd, ready, context});
  return true;
}

void RemoveWaitSource(int fd) {
  WaitState& w = W();
  auto it = std::find_if(w.sources.begin(), w.sources.end(),
                         [fd](const Source& s) { return s.fd == fd; });
  if (it == w.sources.end())
    return;
  epoll_ctl(w.epoll, EPOLL_CTL_DEL, fd, nullptr);
  w.sources.erase(it);
}

void AddWaitDeadline(const WaitDeadline& deadline) {
  RemoveWaitDeadline(deadline.context);
  W().deadlines.push_back(deadline);
}

void RemoveWaitDeadline(void* context) {
  std::erase_if(W().deadlines, [context](const WaitDeadline& d) { return d.context == context; });
}

void WakeWait() {
  WaitState& w = W();
  if (w.signalled.exchange(true, std::memory_order_acq_rel))
    return;  // already signalled and not yet drained
  uint64_t one = 1;
  ssize_t written = write(w.wakeFd, &one, sizeof one);
  (void)written;  // a full counter is as good as a write: the wait is woken either way
}

void BeginOutsideWork() {
  outsideWork.fetch_add(1, std::memory_order_relaxed);
}

void EndOutsideWork() {
  outsideWork.fetch_sub(1, std::memory_order_release);
  WakeWait();
}

bool WaitOnceReal(int timeoutMs) {
  WaitState& w = W();
  if (w.epoll < 0)
    return false;
  int timeout = Earliest(timeoutMs, UntilNextDeadline(w));
  ++w.waits;
  int n = Poll(w, timeout);
  RunDueDeadlines(w);
  return n > 0;
}

bool WaitOnce(int timeoutMs) {
  if (!VirtualClockActive())
    return WaitOnceReal(timeoutMs);
  WaitState& w = W();
  if (w.epoll >= 0 && Poll(w, 0) > 0) {
    RunDueDeadlines(w);
    return true;
  }
  int jump = Earliest(timeoutMs, UntilNextDeadline(w));
  if (jump < 0)
    jump = 50;
  ++w.waits;
  AdvanceVirtualClock(static_cast<DWORD>(jump));
  RunDueDeadlines(w);
  return false;
}

void wait_detail::LookAtSourcesNow(DWORD coarseNow) {
  lastSourcesLook = coarseNow;
  WaitState& w = W();
  if (w.epoll < 0)
    return;
  Poll(w, 0);
  RunDueDeadlines(w);
}

void RunDueDeadlinesNow() {
  RunDueDeadlines(W());
}

unsigned long WaitCount() {
  return W().waits;
}

void WaitTicks(DWORD ms) {
  DWORD start = ClockNow();
  for (DWORD passed = 0; passed < ms; passed = ClockNow() - start) {
    WaitOnce(static_cast<int>(ms - passed));
  }
}

}  // namespace win16
