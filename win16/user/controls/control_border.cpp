// A control's own border: a line, or the sunken field of the 3-D look.
#include "win16/user/controls/control_border.h"

#include "win16/gdi/platform_gdi.h"
#include "win16/gdi/style_painter.h"
#include "win16/user.h"
#include "win16/user/frames/look.h"
#include "win16/user/windows/window.h"

namespace win16::user {

int ControlBorderWidth(HWND hwnd) {
  if (!(GetStyle(hwnd) & WS_BORDER))
    return 0;
  return Uses3DLook(hwnd) ? 2 : 1;
}

void PaintControlBorder(HWND hwnd) {
  int b = ControlBorderWidth(hwnd);
  if (b == 0)
    return;
  HDC dc = GetWindowDC(hwnd);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT frame{0, 0, static_cast<int16_t>(wr.right - wr.left),
             static_cast<int16_t>(wr.bottom - wr.top)};
  if (b == 2)
    gdi::DrawSunkenField(dc, frame);
  else
    FrameRect(dc, &frame, gdi::SysColorBrush(COLOR_WINDOWFRAME));
  ReleaseDC(hwnd, dc);
}

}  // namespace win16::user
