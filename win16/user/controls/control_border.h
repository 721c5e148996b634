// The border of a control that draws its own (edit, list box, combo box): its width and its
// painting, in either look.
#pragma once

#include "win16/types.h"

namespace win16::user {

// 0 without WS_BORDER; 1 for the flat look's line, 2 for the 3-D look's sunken field.
int ControlBorderWidth(HWND hwnd);
// Paints that border around the window (WM_NCPAINT).
void PaintControlBorder(HWND hwnd);

}  // namespace win16::user
