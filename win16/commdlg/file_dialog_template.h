// The Open and Save As dialog templates, written in the Windows 3.1 binary layout.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

namespace win16::commdlg {

// The template of the file dialog titled `title`; `save` gives the Save As wording.
std::vector<BYTE> FileDialogTemplate(const std::string& title, bool save);

}  // namespace win16::commdlg
