// The termination signals: blocked in every thread, read through a signalfd in the one wait.
#include "win16/kernel/host_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

#include "win16/kernel/wait.h"

namespace win16 {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

struct Watch {
  int fd = -1;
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

// The set the wait reads: the termination signals that are not ignored.
sigset_t WatchedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signo : kTerminationSignals) {
    if (!InheritedAsIgnored(signo))
      sigaddset(&set, signo);
  }
  return set;
}

void SignalsReadable(void*) {
  Watch& w = W();
  signalfd_siginfo info;
  for (;;) {
    ssize_t n = read(w.fd, &info, sizeof info);
    if (n != static_cast<ssize_t>(sizeof info)) {
      if (n < 0 && errno == EINTR)
        continue;
      return;  // nothing more (the descriptor is non-blocking)
    }
    if (w.arrived)
      w.arrived(static_cast<int>(info.ssi_signo), w.context);
  }
}

}  // namespace

void BlockTerminationSignals() {
  signal(SIGPIPE, SIG_IGN);
  sigset_t set = WatchedSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool WatchTerminationSignals(TerminationSignalProc arrived, void* context) {
  Watch& w = W();
  StopWatchingTerminationSignals();
  sigset_t set = WatchedSet();
  // Blocked here too, for a caller that did not block them first; threads started before this
  // would still take them with their default action, which is why main() blocks them first.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  int fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd < 0)
    return false;
  w.fd = fd;
  w.arrived = arrived;
  w.context = context;
  if (!AddWaitSource(fd, &SignalsReadable, nullptr)) {
    StopWatchingTerminationSignals();
    return false;
  }
  return true;
}

void StopWatchingTerminationSignals() {
  Watch& w = W();
  if (w.fd >= 0) {
    RemoveWaitSource(w.fd);
    close(w.fd);
  }
  w = Watch{};
}

}  // namespace win16
