// The host's termination signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) taken as something the
// program's thread reads in its one wait, instead of a default action that ends the process
// wherever it stands (in the middle of a firmware download, say).
#pragma once

namespace win16 {

// First thing in main(), before any thread is started: blocks the termination signals in the
// calling thread, so that every thread started afterwards (the drivers' workers, the display
// library's) has them blocked too and they stay pending until the wait reads them. A signal the
// process inherited as ignored stays ignored: whoever started it so (nohup for SIGHUP, a shell's
// background job for SIGINT and SIGQUIT) asked for that. SIGPIPE is ignored as well: a write to
// a pipe whose reader went with a closed terminal must fail, not end the process in the middle
// of an update. Nothing here starts a child process; one that did would have to restore the
// signal mask for it.
void BlockTerminationSignals();

// Reads the blocked termination signals through a signalfd that the thread's one wait watches;
// `arrived` runs on the program's thread, once for each signal taken, with its number. False
// when they cannot be watched (then they stay pending and change nothing).
using TerminationSignalProc = void (*)(int signo, void* context);
bool WatchTerminationSignals(TerminationSignalProc arrived, void* context);
void StopWatchingTerminationSignals();

}  // namespace win16
