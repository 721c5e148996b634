// The Open and Save As dialog: runs it modally for an OPENFILENAME record.
#pragma once

#include "win16/commdlg.h"

namespace win16::commdlg {

// Checks the record, runs the dialog owned by hwndOwner (disabled meanwhile) and fills the
// record from the user's choice. Nonzero when a file was chosen; 0 on Cancel (extended error
// 0) or failure (extended error set, the caller's buffer untouched).
BOOL RunFileDialog(OPENFILENAME* ofn, bool save);

}  // namespace win16::commdlg
