// Windows of another running copy of the same program: the per-user socket through which the
// first copy answers for its top-level windows, and the handles a later copy uses for them.
#pragma once

#include <string>

#include "win16/types.h"

namespace win16::user {

// The socket of the program `name` in `folder` (the user's run-time folder).
std::string WindowServerPath(const std::string& name, const std::string& folder);

// The first copy: answers on <folder>/<name>.sock whenever the thread waits or looks at its queue
// (the socket is a source of the thread's one wait). A socket left behind by
// a copy that crashed is replaced (the caller holds the instance lock, so no live copy owns it);
// one that still answers is left alone. False when no socket could be set up.
bool StartWindowServer(const std::string& name, const std::string& folder);
// A later copy: where the first copy answers. Nothing is connected until a call needs it.
void UseWindowServer(const std::string& name, const std::string& folder);
// Either role, as the entry decides from the instance lock: `previous` nonzero is a later copy.
// Starting either role installs the window calls' remote operations (window.h).
void StartSingleInstanceChannel(const std::string& name, HINSTANCE previous);
// Hands the window calls' remote handles to this link (done by either role's start).
void InstallRemoteWindowOps();
// Closes both roles (the server's socket file is removed) and forgets the remote handles.
void StopRemoteWindows();

// The calls on the other copy, for handles of the remote range (window.h). Each returns 0
// (FALSE, no window) when there is no other copy, it does not answer in time, or it refuses us.
HWND RemoteFindWindow(LPCSTR className, LPCSTR caption);
BOOL RemoteIsWindow(HWND hwnd);
BOOL RemoteIsWindowEnabled(HWND hwnd);
BOOL RemoteIsWindowVisible(HWND hwnd);
BOOL RemoteIsIconic(HWND hwnd);
BOOL RemoteShowWindow(HWND hwnd, int command);
BOOL RemoteBringWindowToTop(HWND hwnd);

}  // namespace win16::user
