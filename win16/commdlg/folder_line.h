// The file dialog's folder line: the folder, shortened from the middle where it is too long.
#pragma once

#include <functional>
#include <string>

#include "win16/user.h"

namespace win16::commdlg {

// The folder as the line shows it in `width` pixels, `measure` giving a text's width: whole
// when it fits; else the drive's root, "..." and as many of the last folders as fit
// ("Z:\...\app\firmware"), since the end of a path is the part that tells where one is; with
// not even the last folder fitting, the root, "..." and the last folder, cut at its end by the
// control.
std::string FolderLineText(const std::string& folder, int width,
                           const std::function<int(const std::string&)>& measure);

// Sets the folder line (control stc1 of `dialog`) to `folder`, shortened for its width and font.
void SetFolderLine(HWND dialog, const std::string& folder);

}  // namespace win16::commdlg
