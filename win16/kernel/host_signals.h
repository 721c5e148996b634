// The host's termination signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) taken as something the
// program's thread reads in its one wait, instead of a default action that ends the process
// wherever it stands (in the middle of a firmware download, say).
#pragma once

namespace win16 {

// First thing in main(), before any thread is started: catches the termination signals with a
// handler that only notes them for the wait, on whichever thread they land. A signal the
// process inherited as ignored stays ignored: whoever started it so (nohup for SIGHUP, a shell's
// background job for SIGINT and SIGQUIT) asked for that. SIGPIPE is caught by a handler that does
// nothing: a write to a pipe whose reader went with a closed terminal must fail, not end the
// process in the middle of an update.
//
// Caught, not blocked or ignored, so that nothing of it reaches another program: a signal mask
// and ignored signals are inherited across fork and exec, caught signals are reset to their
// default action by exec, however the child was made (fork, vfork, posix_spawn, clone), so what
// the program or its libraries start (the D-Bus launcher, say) runs with the signals it would
// have had without the program. The termination signals are unblocked here, should the program
// have been started with them blocked. A child forked without exec that takes one acts on it as
// the default action says (the handler knows the process it was installed in).
void CatchTerminationSignals();

// Reads the caught termination signals in the thread's one wait; `arrived` runs on the program's
// thread, once for each signal taken (the same signal twice before a look counts once), with
// its number. Signals caught before the watch began are read as soon as it begins. False when
// they cannot be watched (then they are noted and change nothing).
using TerminationSignalProc = void (*)(int signo, void* context);
bool WatchTerminationSignals(TerminationSignalProc arrived, void* context);
void StopWatchingTerminationSignals();

}  // namespace win16
