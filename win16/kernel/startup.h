// Pieces of the process entry: the host executable, the Win16 command line, the single-instance
// lock.
#pragma once

#include <string>

#include "win16/types.h"

namespace win16 {

// The running executable's absolute host path (/proc/self/exe, else argv0 made absolute).
std::string HostExecutablePath(const char* argv0);

// argv[1..argc-1] joined with blanks; an argument that is empty or holds a blank or tab is put
// in double quotes.
std::string JoinCommandLine(int argc, const char* const* argv);

// The folder for per-user run-time files: $XDG_RUNTIME_DIR, else /tmp/win16-<uid> made with mode
// 0700. A fallback folder that exists but is not ours alone (another owner, a link, group or
// other access) is refused. Empty on failure.
std::string UserRuntimeFolder();

// Takes the single-instance lock `<folder>/<name>.lock` (flock, held until ReleaseInstanceLocks or
// the end of the process, so a copy that crashed leaves no obstacle). Returns the previous-instance
// value for WinMain: nonzero when another live process holds the lock, 0 when this process now
// holds it (or when no lock can be taken at all: the program then runs as the first copy). A second
// call in the same process for the same lock reports the first call's lock as another instance.
HINSTANCE TakeInstanceLock(const std::string& name,
                           const std::string& folder = UserRuntimeFolder());

// Gives back the locks this process took and removes their files: the program's orderly end.
void ReleaseInstanceLocks();

}  // namespace win16
