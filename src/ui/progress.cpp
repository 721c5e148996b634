// The progress dialog of an update and the idle callback that keeps it alive during SCSI waits.
#include "ui/progress.h"

#include "frame/dialogs.h"
#include "frame/frame_values.h"
#include "frame/message_box.h"
#include "frame/message_loop.h"
#include "frame/resources.h"
#include "resources/resource_ids.h"
#include "ui/percent_graph.h"
#include "win16/user.h"

namespace {

constexpr int kFormatBufferSize = 512;
constexpr int kTextBufferSize = 1024;
constexpr int kElapsedBufferSize = 104;

// One progress dialog exists at a time, and this is its whole state. ProgressBegin fills it,
// ProgressStage, ProgressPercent and ProgressIdle work through it, and ProgressEndV clears it.
struct ProgressState {
  HWND dialog;  // 0 while no progress dialog is open
  DLGPROC dialogProc;
  IdleHook idleProc;
  IdleHook previousHook;
  DWORD startTicks;
  DWORD shownSeconds;
};

ProgressState progress;

HWND Item(int id) {
  return GetDlgItem(progress.dialog, id);
}

// The stage ids must stay consecutive: this range test and the loops over the stages count from
// the first to the last.
bool IsStage(int item) {
  return item >= IDC_STAGE_READING && item <= IDC_STAGE_ROM_UPDATE;
}

}  // namespace

HWND ProgressWindow() {
  return progress.dialog;
}

BOOL ProgressBegin(HWND owner, LPCSTR deviceText, LPCSTR fileName) {
  IdleHook idleProc = MakeProc(SCSI_CALLBACK);
  if (idleProc == nullptr) {
    return FALSE;
  }
  DLGPROC dialogProc = MakeProc(PROGRESS_DLGPROC);
  if (dialogProc == nullptr) {
    FreeProc(idleProc);
    return FALSE;
  }
  HWND dialog = CreateModeless(MAKEINTRESOURCE(IDD_PROGRESS), owner, dialogProc);
  // Each failure frees what was made before it; `progress` is still untouched here, so the other
  // calls keep seeing no open dialog.
  if (!dialog) {
    FreeProc(dialogProc);
    FreeProc(idleProc);
    return FALSE;
  }
  progress.dialog = dialog;
  progress.dialogProc = dialogProc;
  progress.idleProc = idleProc;
  progress.previousHook = SetIdleHook(idleProc);

  SetDlgItemText(dialog, IDC_DEVICE_TEXT, deviceText);
  SetDlgItemText(dialog, IDC_FILE_NAME, fileName);
  progress.startTicks = GetTickCount();
  progress.shownSeconds = 0;
  // The count is still 0 and equals shownSeconds, so within the first second this only pumps
  // messages.
  ProgressIdle();
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  // The owner stays disabled and the capture stays here until ProgressEnd, so no second update
  // can start and the program cannot be closed meanwhile.
  EnableWindow(owner, FALSE);
  PumpPending();
  SetCapture(dialog);
  BeginBusy();
  return TRUE;
}

void ProgressStage(int item, BOOL barEnabled) {
  if (!progress.dialog) {
    return;
  }
  if (IsStage(item)) {
    EnableWindow(Item(item), TRUE);
    ProgressPercent(0);
    EnableWindow(Item(IDC_PERCENT_GRAPH), barEnabled);
  } else {
    EnableWindow(Item(IDC_PERCENT_GRAPH), FALSE);
  }
  for (int stage = IDC_STAGE_READING; stage <= IDC_STAGE_ROM_UPDATE; ++stage) {
    // kStageNone matches no stage, so the loop then puts out all of them.
    if (stage != item && IsWindowEnabled(Item(stage))) {
      EnableWindow(Item(stage), FALSE);
    }
  }
  ProgressIdle();
}

void ProgressPercent(WORD value) {
  if (!progress.dialog) {
    return;
  }
  // An unchanged value repaints nothing, but ProgressIdle still runs, so every report also keeps
  // messages moving.
  SetPercentGraphValue(Item(IDC_PERCENT_GRAPH), value);
  ProgressIdle();
}

BOOL ProgressIdle() {
  if (!progress.dialog) {
    return TRUE;
  }
  // Unsigned 32-bit difference: a wrap of the tick counter still gives the right count.
  DWORD seconds = (GetTickCount() - progress.startTicks) / 1000;
  // At 2999 ms the count is still 2 and the text stays; at 3000 ms it becomes 3 and is written
  // once.
  if (seconds != progress.shownSeconds) {
    progress.shownSeconds = seconds;
    char text[kElapsedBufferSize];
    FormatFromControl(text, progress.dialog, IDC_ELAPSED_FORMAT, seconds);
    SetDlgItemText(progress.dialog, IDC_ELAPSED_TIME, text);
  }
  return PumpPending();
}

void ProgressEndV(UINT stringId, win16::PrintfArgList args) {
  if (!progress.dialog) {
    return;
  }
  // Capture, hourglass and hook go back before the box opens, so the mouse can reach its button.
  EndBusy();
  ReleaseCapture();
  SetIdleHook(progress.previousHook);

  char format[kFormatBufferSize];
  char text[kTextBufferSize];
  if (LoadString(GetAppInstance(), stringId, format, sizeof(format)) > 0) {
    win16::FormatTextV(text, sizeof(text), format, args);
  } else {
    // Without a string for the id the box shows the number itself, such as "Error: #8001", and
    // args goes unused.
    win16::FormatText(text, sizeof(text), "Error: #%d", stringId);
  }
  UINT icon = stringId == IDS_UPDATED ? MB_ICONINFORMATION : MB_ICONHAND;
  AppMessageBox(progress.dialog, text, MB_OK | icon);

  HWND owner = GetParent(progress.dialog);
  if (owner) {
    // The owner must be enabled before the dialog goes, since a disabled window cannot be
    // activated and Windows would pick another one.
    EnableWindow(owner, TRUE);
  }
  DestroyWindow(progress.dialog);
  // DestroyWindow still sends WM_DESTROY through dialogProc, so the procedure is freed only
  // afterwards.
  FreeProc(progress.dialogProc);
  FreeProc(progress.idleProc);
  // With dialog back at 0, late stage, percent or end calls do nothing.
  progress = ProgressState{};
}

BOOL SCSI_CALLBACK(SrbExec* /*request*/) {
  return ProgressIdle();
}

BOOL PROGRESS_DLGPROC(HWND dialog, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      // CreateModeless has not returned yet and progress.dialog is not set, so the items are
      // reached through the `dialog` parameter.
      RegisterModeless(dialog);
      EnableWindow(GetDlgItem(dialog, IDC_PERCENT_GRAPH), FALSE);
      for (int stage = IDC_STAGE_READING; stage <= IDC_STAGE_ROM_UPDATE; ++stage) {
        EnableWindow(GetDlgItem(dialog, stage), FALSE);
      }
      return TRUE;
    case WM_DESTROY:
      UnregisterModeless(dialog);
      return TRUE;
    case WM_SETCURSOR:
      if (GetCapture() == dialog) {
        SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
        // TRUE only says the message was handled; the sender's result is taken from DWL_MSGRESULT,
        // where nonzero stops further cursor handling.
        SetWindowLong(dialog, DWL_MSGRESULT, 1);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
