// The termination signals: taken in the thread's one wait, from a thread started before as well
// (the driver's worker), never ending the process; an inherited "ignore" kept.
#include "win16/kernel/host_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "win16/kernel/clock.h"
#include "win16/kernel/wait.h"

extern char** environ;

namespace {

std::vector<int> taken;

void Take(int signo, void*) {
  taken.push_back(signo);
}

// Each case runs in a process of its own (CTest runs them one by one), so the dispositions set
// here reach no other case.
TEST(HostSignals, EachTerminationSignalReachesTheWaitInsteadOfEndingTheProcess) {
  win16::UseVirtualClock(false);
  win16::CatchTerminationSignals();
  ASSERT_TRUE(win16::WatchTerminationSignals(&Take, nullptr));
  taken.clear();
  // Sent to the process from another thread started afterwards, as a kill from outside may
  // land on any thread: the handler notes it there too.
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
  win16::CatchTerminationSignals();
  ASSERT_TRUE(win16::WatchTerminationSignals(&Take, nullptr));
  taken.clear();
  raise(SIGHUP);
  raise(SIGTERM);
  for (int i = 0; i < 20 && taken.empty(); ++i) win16::WaitOnce(1000);
  win16::WaitOnce(0);
  EXPECT_EQ(taken, std::vector<int>{SIGTERM});
  win16::StopWatchingTerminationSignals();
}

// The lines of /proc/PID/status that say what a process started by the program does with
// signals, read by the process itself: started with posix_spawn (which runs no fork handlers)
// from a thread of its own, as a library would start it.
std::string ChildSignalLines() {
  std::string out;
  std::thread starter([&out] {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const char* argv[] = {"/bin/sh", "-c", "grep -E '^Sig(Blk|Ign)' /proc/self/status", nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
      close(pipeFds[1]);
      char buffer[256];
      ssize_t n;
      while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
      waitpid(child, nullptr, 0);
    } else {
      close(pipeFds[1]);
    }
    close(pipeFds[0]);
    posix_spawn_file_actions_destroy(&actions);
  });
  starter.join();
  return out;
}

// The mask of `field` ("SigBlk", "SigIgn") in those lines, or ~0 when missing.
uint64_t SignalField(const std::string& lines, const std::string& field) {
  size_t at = lines.find(field + ":\t");
  return at == std::string::npos
             ? ~uint64_t{0}
             : std::stoull(lines.substr(at + field.size() + 2, 16), nullptr, 16);
}

// What the program starts (the D-Bus launcher, a helper of a library) gets the termination
// signals and SIGPIPE as the program got them: not blocked, not ignored (nor caught: exec resets
// that). The shell's own status is read by grep, a process the shell started in turn.
TEST(HostSignals, AChildStartsWithCleanSignals) {
  win16::CatchTerminationSignals();
  ASSERT_TRUE(win16::WatchTerminationSignals(&Take, nullptr));
  std::string lines = ChildSignalLines();
  uint64_t ours = 0;
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ours |= uint64_t{1} << (signo - 1);
  EXPECT_EQ(SignalField(lines, "SigBlk") & ours, 0u) << lines;
  EXPECT_EQ(SignalField(lines, "SigIgn") & ours, 0u) << lines;
  win16::StopWatchingTerminationSignals();
}

// A child forked without exec (as a library forks a helper) that is sent SIGTERM ends of it, as
// it would without the program; the program takes no signal that was not sent to it.
TEST(HostSignals, AForkedChildEndsOfATerminationSignal) {
  win16::UseVirtualClock(false);
  win16::CatchTerminationSignals();
  ASSERT_TRUE(win16::WatchTerminationSignals(&Take, nullptr));
  taken.clear();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char one = 1;
    if (write(ready[1], &one, 1) != 1)
      _exit(2);
    for (;;) pause();
  }
  char one;
  ASSERT_EQ(read(ready[0], &one, 1), 1);  // the child runs (with the program's handler)
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  win16::WaitOnce(0);
  EXPECT_TRUE(taken.empty());
  close(ready[0]);
  close(ready[1]);
  win16::StopWatchingTerminationSignals();
}

}  // namespace
