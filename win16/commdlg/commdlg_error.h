// The extended error of the file dialogs, as CommDlgExtendedError reports it.
#pragma once

#include "win16/types.h"

namespace win16::commdlg {

void SetExtendedError(DWORD code);

}  // namespace win16::commdlg
