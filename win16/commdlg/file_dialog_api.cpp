// GetOpenFileName and GetSaveFileName. They are alone in this file so that a program's tests
// can link stand-ins for them without meeting a second definition.
#include "win16/commdlg.h"
#include "win16/commdlg/file_dialog.h"

BOOL GetOpenFileName(OPENFILENAME* ofn) {
  return win16::commdlg::RunFileDialog(ofn, false);
}

BOOL GetSaveFileName(OPENFILENAME* ofn) {
  return win16::commdlg::RunFileDialog(ofn, true);
}
