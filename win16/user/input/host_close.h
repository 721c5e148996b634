// Closing the program at the host's request (a termination signal): carried out as the user's
// Close would be, at the moment the program waits for input, and held while a drive rewrites its
// firmware; and the window that tells when such an update is over.
#pragma once

#include <string>

#include "win16/types.h"

namespace win16::user {

// The rule, for a program of modal boxes over one main window:
// - A request is taken whenever it comes, but acted on only where the program waits for input
//   (GetMessage finding its queue empty), never in the middle of its work.
// - Outside an update, the modal dialog the program waits in gets WM_CLOSE (a message box or a
//   dialog takes it as its Cancel, as from its system menu), one after the other, innermost
//   first; once the program waits in its outermost loop, its top-level windows without owner get
//   WM_CLOSE (the main dialog's Close), and with no window at all the loop gets WM_QUIT (0).
// - From the first microcode download (the ASPI layer's WRITE BUFFER) until the window that was
//   in front then (the update's progress window) is gone, the request is held: one line on
//   standard error says so, and the steps above start once the window has gone, so the user
//   reads the update's end message and closes it first. Unattended (headless without a script:
//   nobody could close it) the end message is closed at once.
// - Once a close has been asked for, no new update begins: a download that would start after
//   the request is refused before anything is sent, and one line says so.
// - A second request changes nothing.

// Follows the updates on the bus (DeviceUpdateStarting in the kernel layer): the window in front
// when one begins is the one whose end ends it. Installed when the desktop opens.
void TrackDeviceUpdates();

// Takes the host's termination signals as requests to close, from now on. `program` names the
// program in the lines on standard error; `unattended`: nobody can answer a message box.
void CloseOnTerminationSignals(const std::string& program, bool unattended);
void StopClosingOnTerminationSignals();

// What a termination signal does: asks the program to close (also for tests).
void RequestHostClose(int signo);
bool HostCloseRequested();

// Called by GetMessage when the queue is empty: takes the next step of a requested close (and
// ends an update that began with no window once the program waits in its outermost loop).
// True when it posted a message.
bool StepHostClose();

// Called as a window's record goes: the end of an update whose window it was.
void NoteWindowGone(HWND hwnd);

// Forgets every request and ends an update still open (the desktop closes).
void ResetHostClose();

}  // namespace win16::user
