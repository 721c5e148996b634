// The Open and Save As dialog templates, written in the Windows 3.1 binary layout.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

namespace win16::commdlg {

// How the dialog looks: the Windows 3.1 dialogs are in "Arial" 8 (drawn bold, as 16-bit dialogs
// without DS_3DLOOK are); the Windows 95 look gives them DS_3DLOOK and the GUI font.
struct FileDialogLook {
  bool threeD = false;
  int pointSize = 8;
  std::string face = "Arial";
};

// The template of the file dialog titled `title`; `save` gives the Save As wording.
std::vector<BYTE> FileDialogTemplate(const std::string& title, bool save,
                                     const FileDialogLook& look = {});

}  // namespace win16::commdlg
