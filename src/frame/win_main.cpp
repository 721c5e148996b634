// The program's entry: start-up, the second-copy hand-over, the message loop and the shutdown.
#include "frame/dialogs.h"
#include "frame/frame_values.h"
#include "frame/message_box.h"
#include "frame/message_loop.h"
#include "frame/resources.h"
#include "frame/startup.h"
#include "resources/resource_ids.h"
#include "scsi/aspi_binding.h"
#include "ui/main_dialog.h"
#include "ui/percent_graph.h"
#include "win16/user.h"
#include "win16/winmain.h"

namespace {

// Everything after the frame is up; returns the exit code and leaves in `proc` the procedure
// instance to free. Each failure has been reported where it happened.
int RunProgram(HINSTANCE previous, int showCommand, DLGPROC* proc) {
  if (previous) {
    WarningBox(HWND(), IDS_ALREADY_RUNNING);
    ActivateWindow(FindWindowByText(kNoText, MAKEINTRESOURCE(IDS_PROGRAM_NAME)));
    return 0;
  }
  if (!AspiLoad()) {
    ErrorBox(HWND(), IDS_ERR_ASPI_DLL);
    return 0;
  }
  if (!RegisterPercentGraph()) {
    return 0;
  }
  AppIcon = LoadIconResource(MAKEINTRESOURCE(IDI_APP));
  if (!AppIcon) {
    return 0;
  }
  *proc = MakeProc(MAIN_DLGPROC);
  if (*proc == nullptr) {
    return 0;
  }
  // The dialog records itself as the main window while it is initialised.
  if (!CreateModeless(MAKEINTRESOURCE(IDD_MAIN), HWND(), *proc)) {
    return 0;
  }
  HWND main = GetMainWindow();
  ShowWindow(main, showCommand);
  UpdateWindow(main);
  // Posted, not sent: the window paints before the tables are read and the bus is scanned.
  PostMessage(main, WM_STARTUP_SCAN, 0, 0);
  return RunMessageLoop();
}

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
  ParseCommandLine(commandLine);
  InitFrame(instance);

  DLGPROC proc = nullptr;
  int exitCode = RunProgram(previous, showCommand, &proc);

  // The same order on every path, however far the start went.
  FreeProc(proc);
  if (AppIcon) {
    DestroyIcon(AppIcon);
    AppIcon = HICON();
  }
  AspiUnload();
  ExitFrame();
  return exitCode;
}
