// The close requested by the host: its steps, the hold while an update runs, and the window that
// tells when that update is over.
#include "win16/user/input/host_close.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "win16/kernel/device_update.h"
#include "win16/kernel/host_signals.h"
#include "win16/user/private/dialog_internal.h"
#include "win16/user/private/input_state.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

struct HostClose {
  std::string program = "win16";
  bool unattended = false;
  bool requested = false;
  int signo = 0;
  bool heldNoticeShown = false;
  bool refusalShown = false;
  bool quitPosted = false;
  HWND updateWindow;        // in front when the update in progress began (0: none, or no update)
  std::vector<HWND> asked;  // windows sent WM_CLOSE for this request
};

HostClose& H() {
  static HostClose h;
  return h;
}

const char* SignalName(int signo) {
  const char* name = signo > 0 ? sigabbrev_np(signo) : nullptr;
  return name ? name : "close";
}

// The window an update shows itself in: the one holding the mouse while it works, else the
// active one, else the topmost visible one.
HWND FrontWindow() {
  const auto& s = inputState();
  if (Window* w = TopLevelOf(FindWindowRecord(s.capture)))
    return w->handle;
  if (s.active && IsWindow(s.active))
    return s.active;
  for (HWND t : TopLevels())
    if (IsWindowVisible(t))
      return t;
  return HWND();
}

void UpdateBegan(void*) {
  H().updateWindow = FrontWindow();
}

void UpdateEnded(void*) {
  H().updateWindow = HWND();
}

void UpdateRefused(void*) {
  HostClose& h = H();
  if (h.refusalShown)
    return;
  h.refusalShown = true;
  std::fprintf(stderr, "%s: %s: the program is ending; the firmware download was not started\n",
               h.program.c_str(), SignalName(h.signo));
  std::fflush(stderr);
}

void SignalArrived(int signo, void*) {
  RequestHostClose(signo);
}

// WM_CLOSE to `hwnd`, once for this request. True when it was sent now.
bool Ask(HWND hwnd) {
  HostClose& h = H();
  if (std::find(h.asked.begin(), h.asked.end(), hwnd) != h.asked.end())
    return false;
  h.asked.push_back(hwnd);
  return PostMessage(hwnd, WM_CLOSE, 0, 0) != FALSE;
}

}  // namespace

void TrackDeviceUpdates() {
  SetDeviceUpdateObserver(
      DeviceUpdateObserver{&UpdateBegan, &UpdateEnded, &UpdateRefused, nullptr});
}

void CloseOnTerminationSignals(const std::string& program, bool unattended) {
  HostClose& h = H();
  h.program = program.empty() ? "win16" : program;
  h.unattended = unattended;
  TrackDeviceUpdates();
  WatchTerminationSignals(&SignalArrived, nullptr);
}

void StopClosingOnTerminationSignals() {
  StopWatchingTerminationSignals();
}

void RequestHostClose(int signo) {
  HostClose& h = H();
  if (DeviceUpdateInProgress() && !h.heldNoticeShown) {
    h.heldNoticeShown = true;
    std::fprintf(stderr,
                 "%s: %s: a firmware update is in progress; the program ends when it is done\n",
                 h.program.c_str(), SignalName(signo));
    std::fflush(stderr);
  }
  if (h.requested)
    return;
  h.requested = true;
  h.signo = signo;
  RefuseNewDeviceUpdates();
}

bool HostCloseRequested() {
  return H().requested;
}

bool StepHostClose() {
  HostClose& h = H();
  HWND modal = InnermostModalDialog();
  // An update that no window showed is over once the program waits in its outermost loop.
  if (DeviceUpdateInProgress() && !h.updateWindow && !modal)
    EndDeviceUpdate();
  if (!h.requested)
    return false;
  if (modal) {
    // During an update the box in front is its end message: the user reads it and closes it.
    if (DeviceUpdateInProgress() && !h.unattended)
      return false;
    return Ask(modal);
  }
  if (DeviceUpdateInProgress())
    return false;
  bool posted = false;
  bool any = false;
  std::vector<HWND> tops = TopLevels();
  for (HWND t : tops) {
    Window* w = FindWindowRecord(t);
    if (!w || w->owner)
      continue;
    any = true;
    posted = Ask(t) || posted;
  }
  if (!any && !h.quitPosted) {
    h.quitPosted = true;
    PostQuitMessage(0);
    return true;
  }
  return posted;
}

void NoteWindowGone(HWND hwnd) {
  HostClose& h = H();
  std::erase(h.asked, hwnd);
  if (h.updateWindow && hwnd == h.updateWindow)
    EndDeviceUpdate();
}

void ResetHostClose() {
  EndDeviceUpdate();
  H() = HostClose{};
}

}  // namespace win16::user
