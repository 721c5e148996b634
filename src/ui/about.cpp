// The About box's procedure and the command that opens it.
#include "ui/about.h"

#include "frame/dialogs.h"
#include "resources/resource_ids.h"
#include "win16/user.h"

BOOL ABOUT_DLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

void ShowAboutBox(HWND owner) {
  // RunModal makes and frees the procedure instance and reports its own failures; the box has
  // no result to act on.
  RunModal(MAKEINTRESOURCE(IDD_ABOUT), owner, ABOUT_DLGPROC);
}
