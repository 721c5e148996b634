// The window tree as JSON, and the control properties that scripts check.
#pragma once

#include <string>
#include <vector>

#include "win16/user.h"

namespace win16::automation {

// One JSON object: cursor, capture, focus, active and the top-level windows, topmost first, each
// with its children, in the format that docs/AUTOMATION.md describes. Texts are converted to UTF-8.
std::string DumpWindowTree();

// The name of the current cursor: arrow, wait, ibeam, cross, uparrow, size..., icon, none
// (hidden), or other.
std::string CursorName();

// The items of a list box or combo box, in order (empty for other windows).
std::vector<std::string> ControlItems(HWND hwnd);
// The selected index of a list box or combo box; -1 for none or for other windows.
int ControlSelection(HWND hwnd);
// Whether a window is a check box or radio button, and if so whether it is checked.
bool IsCheckable(HWND hwnd);
bool IsChecked(HWND hwnd);
// The window text as UTF-8.
std::string WindowTextUtf8(HWND hwnd);
// The class name, upper case.
std::string ClassNameOf(HWND hwnd);

}  // namespace win16::automation
