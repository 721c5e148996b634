// The termination signals: taken in the thread's one wait, from a thread started before as well
// (the driver's worker), never ending the process; an inherited "ignore" kept.
#include "win16/kernel/host_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "win16/kernel/clock.h"
#include "win16/kernel/wait.h"

namespace {

std::vector<int> taken;

void Take(int signo, void*) {
  taken.push_back(signo);
}

// Each case runs in a process of its own (CTest runs them one by one), so the blocked signals
// and the dispositions set here reach no other case.
TEST(HostSignals, EachTerminationSignalReachesTheWaitInsteadOfEndingTheProcess) {
  win16::UseVirtualClock(false);
  win16::BlockTerminationSignals();
  ASSERT_TRUE(win16::WatchTerminationSignals(&Take, nullptr));
  taken.clear();
  // Sent to the process from another thread started afterwards, as a kill from outside may
  // land on any thread: it has them blocked too.
  std::thread other([] {
    for (int signo : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) kill(getpid(), signo);
  });
  other.join();
  for (int i = 0; i < 20 && taken.size() < 4; ++i) win16::WaitOnce(1000);
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (std::vector<int>{SIGHUP, SIGINT, SIGQUIT, SIGTERM}));
  // A broken pipe is no signal to die of.
  raise(SIGPIPE);
  win16::StopWatchingTerminationSignals();
}

TEST(HostSignals, ASignalInheritedAsIgnoredStaysIgnored) {
  win16::UseVirtualClock(false);
  signal(SIGHUP, SIG_IGN);  // as nohup starts a program
  win16::BlockTerminationSignals();
  ASSERT_TRUE(win16::WatchTerminationSignals(&Take, nullptr));
  taken.clear();
  raise(SIGHUP);
  raise(SIGTERM);
  for (int i = 0; i < 20 && taken.empty(); ++i) win16::WaitOnce(1000);
  win16::WaitOnce(0);
  EXPECT_EQ(taken, std::vector<int>{SIGTERM});
  win16::StopWatchingTerminationSignals();
}

}  // namespace
