// A small program for the automation tests: one modeless dialog that reports what it is told.
#include "win16/windows.h"
#include "win16/winmain.h"

namespace {

// Shows one dialog with lists, a check box and a status line, and runs until it is closed. WinMain
// creates the dialog and pumps messages; DemoProc fills the lists at start, writes to the status
// line when a list reports an event, and on WM_DESTROY posts the quit message that ends the loop.
constexpr WORD kDemoDialog = 100;
constexpr WORD kList = 101;
constexpr WORD kCombo = 102;
constexpr WORD kCheck = 103;
constexpr WORD kStatus = 104;

HWND dialog;

BOOL DemoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      for (const char* item : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta"}) {
        SendDlgItemMessage(hwnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      }
      for (const char* item : {"Red", "Green", "Blue"}) {
        SendDlgItemMessage(hwnd, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      }
      // Setting the selection from code sends no CBN_SELCHANGE, so the status line stays as it
      // was.
      SendDlgItemMessage(hwnd, kCombo, CB_SETCURSEL, 0, 0);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        // OK asks first and stays open on any answer but Yes; Cancel closes at once.
        if (wParam == IDOK && MessageBox(hwnd, "Close the demo?", "Automation Demo",
                                         MB_YESNO | MB_ICONQUESTION) != IDYES) {
          return TRUE;
        }
        // A modeless dialog is ended with DestroyWindow; EndDialog is for modal ones.
        DestroyWindow(hwnd);
        return TRUE;
      }
      // In 16-bit Windows the notification code is the high word of lParam, and wParam is the
      // control id alone.
      if (wParam == kList && HIWORD(static_cast<DWORD>(lParam)) == LBN_DBLCLK) {
        SetDlgItemText(hwnd, kStatus, "double click");
      } else if (wParam == kCombo && HIWORD(static_cast<DWORD>(lParam)) == CBN_SELCHANGE) {
        SetDlgItemText(hwnd, kStatus, "colour changed");
      }
      return TRUE;
    case WM_DESTROY:
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  dialog = CreateDialog(instance, MAKEINTRESOURCE(kDemoDialog), HWND(), DemoProc);
  if (!dialog)
    return 1;
  ShowWindow(dialog, show);
  UpdateWindow(dialog);
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0)) {
    // Handles Tab, Enter and Esc for the dialog. A message it has taken is already processed and
    // must not be dispatched again.
    if (IsDialogMessage(dialog, &msg))
      continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
