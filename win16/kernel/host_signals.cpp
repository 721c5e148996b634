// The termination signals: caught by a handler that notes them and wakes the one wait.
#include "win16/kernel/host_signals.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "win16/kernel/wait.h"

namespace win16 {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the handler touches: lock-free atomics and a descriptor, all it may use.
std::atomic<uint32_t> caughtSignals{0};  // bit n: signal n arrived and was not yet read
std::atomic<int> wakeFd{-1};             // an eventfd the handler writes, the wait watches
std::atomic<pid_t> catchingProcess{0};   // the process that installed the handler

static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

struct Watch {
  bool watching = false;
  TerminationSignalProc arrived = nullptr;
  void* context = nullptr;
};

Watch& W() {
  static Watch watch;
  return watch;
}

bool InheritedAsIgnored(int signo) {
  struct sigaction now {};
  return sigaction(signo, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void NoteSignal(int signo) {
  int savedErrno = errno;
  if (getpid() != catchingProcess.load(std::memory_order_relaxed)) {
    // A child forked without exec: the signal does there what it would without the program.
    signal(signo, SIG_DFL);
    raise(signo);
  } else {
    caughtSignals.fetch_or(uint32_t{1} << signo, std::memory_order_relaxed);
    uint64_t one = 1;
    ssize_t written = write(wakeFd.load(std::memory_order_relaxed), &one, sizeof one);
    (void)written;  // a full counter wakes the wait as well
  }
  errno = savedErrno;
}

void IgnoreBrokenPipe(int) {}

void Catch(int signo, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int other : kTerminationSignals) sigaddset(&action.sa_mask, other);
  action.sa_flags = SA_RESTART;
  sigaction(signo, &action, nullptr);
}

void SignalsReadable(void*) {
  uint64_t count;
  while (read(wakeFd.load(std::memory_order_relaxed), &count, sizeof count) > 0) {
  }
  uint32_t caught = caughtSignals.exchange(0, std::memory_order_relaxed);
  const Watch& w = W();
  for (int signo : kTerminationSignals) {
    if ((caught & (uint32_t{1} << signo)) && w.arrived)
      w.arrived(signo, w.context);
  }
}

}  // namespace

void CatchTerminationSignals() {
  if (wakeFd.load() < 0)
    wakeFd.store(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  catchingProcess.store(getpid());
  if (!InheritedAsIgnored(SIGPIPE))
    Catch(SIGPIPE, &IgnoreBrokenPipe);
  sigset_t set;
  sigemptyset(&set);
  for (int signo : kTerminationSignals) {
    if (InheritedAsIgnored(signo))
      continue;
    Catch(signo, &NoteSignal);
    sigaddset(&set, signo);
  }
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool WatchTerminationSignals(TerminationSignalProc arrived, void* context) {
  StopWatchingTerminationSignals();
  // For a caller that did not catch them first; signals that came before then ended the process.
  if (wakeFd.load() < 0 || catchingProcess.load() != getpid())
    CatchTerminationSignals();
  int fd = wakeFd.load();
  if (fd < 0)
    return false;
  Watch& w = W();
  w.arrived = arrived;
  w.context = context;
  if (!AddWaitSource(fd, &SignalsReadable, nullptr)) {
    w = Watch{};
    return false;
  }
  w.watching = true;
  return true;
}

void StopWatchingTerminationSignals() {
  Watch& w = W();
  if (w.watching)
    RemoveWaitSource(wakeFd.load());
  w = Watch{};
}

}  // namespace win16
