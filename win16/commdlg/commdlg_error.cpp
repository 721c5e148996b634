// CommDlgExtendedError and the code the last file dialog left behind.
#include "win16/commdlg/commdlg_error.h"

#include "win16/commdlg.h"

namespace win16::commdlg {

namespace {
DWORD lastError = 0;
}  // namespace

void SetExtendedError(DWORD code) {
  lastError = code;
}

}  // namespace win16::commdlg

DWORD CommDlgExtendedError() {
  return win16::commdlg::lastError;
}
