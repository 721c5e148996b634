// Window frames: the thin border, the modal dialog frame, the sizing frame and the caption with
// its system menu box and minimize/maximize boxes, measured, hit-tested and painted in the
// Windows 3.1 look; the Windows 95 look's are in frame_95.cpp, chosen here.
#include <algorithm>

#include "win16/gdi/platform_gdi.h"
#include "win16/gdi/style_painter.h"
#include "win16/kernel/system_look.h"
#include "win16/user/frames/look.h"
#include "win16/user/private/frame_metrics.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

// Derives a window's frame from its style bits, then uses that one measurement both to name the
// part under a point and to draw the frame. Nothing is stored between calls: FrameHitTest and
// PaintFrame each ask ComputeFrame afresh, so in the Windows 3.1 look a box is hit where it is
// drawn. The rectangles count from the window's top-left corner, not the client's. In the Windows
// 95 look measuring and painting are handed to that look's own functions, while the hit test here
// serves both.
RECT R(int l, int t, int r, int b) {
  return RECT{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
              static_cast<int16_t>(b)};
}

// An empty or inverted rectangle returns before a brush is made; otherwise the brush lives only
// for this call.
void Fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
  if (r <= l || b <= t)
    return;
  HBRUSH brush = CreateSolidBrush(c);
  RECT rect = R(l, t, r, b);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// Right and bottom are exclusive, so the last row and column lie at bottom - 1 and right - 1,
// inside `r`.
void Outline(HDC dc, const RECT& r, COLORREF c) {
  Fill(dc, r.left, r.top, r.right, r.top + 1, c);
  Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, c);
  Fill(dc, r.left, r.top, r.left + 1, r.bottom, c);
  Fill(dc, r.right - 1, r.top, r.right, r.bottom, c);
}

}  // namespace

bool HasModalFrame(const Window& w) {
  if (w.style & WS_CHILD)
    return false;
  if (w.exStyle & WS_EX_DLGMODALFRAME)
    return true;
  if (IsDialogWindow(w) && (w.style & DS_MODALFRAME))
    return true;
  // WS_CAPTION contains both WS_DLGFRAME and WS_BORDER, so a captioned window fails this test and
  // has the modal frame only through the two tests above.
  return (w.style & WS_DLGFRAME) && !(w.style & WS_BORDER);
}

FrameMetrics ComputeFrame(const Window& w) {
  if (Windows95Look())
    return ComputeFrame95(w);
  FrameMetrics f;
  if (w.iconic)
    return f;
  int width = w.rect.right - w.rect.left;
  int border = 0;
  // The first match wins: a sizing frame hides a modal frame, and either one hides the plain
  // border.
  if (w.style & WS_THICKFRAME)
    border = GetSystemMetrics(SM_CXFRAME);
  else if (HasModalFrame(w))
    border = GetSystemMetrics(SM_CXDLGFRAME) + 1;
  else if (w.style & WS_BORDER)
    border = GetSystemMetrics(SM_CXBORDER);
  f.border = border;
  f.left = f.right = f.top = f.bottom = border;
  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    f.caption = true;
    // With a border of 1 and SM_CYCAPTION of 20, h is 18: the bar fills rows 1 to 18, the line
    // takes row 19 and the client starts at row 20.
    int h = GetSystemMetrics(SM_CYCAPTION) - 2;  // the bar; a black line under it follows
    f.captionRect = R(border, border, width - border, border + h);
    int box = GetSystemMetrics(SM_CXSIZE);
    int right = width - border;
    if (w.style & WS_SYSMENU)
      f.sysMenuRect = R(border, border, border + box, border + h);
    if (w.style & WS_MAXIMIZEBOX) {
      // Maximize takes the right end and moves `right` inwards, so minimize sits beside it, or at
      // the end itself when there is no maximize box.
      f.maxRect = R(right - box, border, right, border + h);
      right -= box;
    }
    if (w.style & WS_MINIMIZEBOX)
      f.minRect = R(right - box, border, right, border + h);
    f.top = border + h + 1;
  }
  return f;
}

int FrameHitTest(const Window& w, POINT screen) {
  RECT sr = ScreenRect(w);
  if (screen.x < sr.left || screen.x >= sr.right || screen.y < sr.top || screen.y >= sr.bottom)
    return HTNOWHERE;
  if (w.iconic && !Windows95Look())
    return HTCAPTION;  // a desktop icon; in the Windows 95 look a caption bar with its boxes
  POINT p{static_cast<int16_t>(screen.x - sr.left), static_cast<int16_t>(screen.y - sr.top)};
  auto in = [&](const RECT& r) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  };
  if (in(w.client))
    return HTCLIENT;
  FrameMetrics f = ComputeFrame(w);
  if (f.caption && in(f.captionRect)) {
    if (in(f.sysMenuRect))
      return HTSYSMENU;
    if (in(f.minRect))
      return HTMINBUTTON;
    if (in(f.maxRect))
      return HTMAXBUTTON;
    if (in(f.closeRect))
      return HTCLOSE;
    return HTCAPTION;
  }
  return HTBORDER;
}

void PaintFrame(Window& w) {
  if (!IsVisibleChain(w))
    return;
  if (Windows95Look()) {
    PaintFrame95(w);
    return;
  }
  if (w.iconic)
    return;
  FrameMetrics f = ComputeFrame(w);
  if (f.border == 0 && !f.caption)
    return;
  HWND hwnd = w.handle;
  HDC dc = GetWindowDC(hwnd);
  if (!dc)
    return;
  int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
  bool active = w.ncActive;
  bool threeD = Uses3DLook(hwnd);
  RECT all = R(0, 0, width, height);
  COLORREF frameColor = GetSysColor(COLOR_WINDOWFRAME);
  if (w.style & WS_THICKFRAME) {
    Outline(dc, all, frameColor);
    COLORREF band = GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    for (int i = 1; i < f.border - 1; ++i) Outline(dc, R(i, i, width - i, height - i), band);
    Outline(dc, R(f.border - 1, f.border - 1, width - f.border + 1, height - f.border + 1),
            frameColor);
  } else if (HasModalFrame(w)) {
    Outline(dc, all, frameColor);
    RECT inner = R(1, 1, width - 1, height - 1);
    if (threeD) {
      // The grey frame of 3-D dialogs: a raised face between the outline and the inner line.
      for (int i = 1; i < f.border - 1; ++i)
        Outline(dc, R(i, i, width - i, height - i), GetSysColor(COLOR_BTNFACE));
      win16::gdi::DrawBevel(dc, inner, true, 1);
    } else {
      COLORREF band = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
      for (int i = 1; i < f.border - 1; ++i) Outline(dc, R(i, i, width - i, height - i), band);
    }
    Outline(dc, R(f.border - 1, f.border - 1, width - f.border + 1, height - f.border + 1),
            frameColor);
  } else if (f.border > 0) {
    Outline(dc, all, frameColor);
  }
  if (f.caption) {
    const RECT& c = f.captionRect;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    RECT textArea = c;
    if (f.sysMenuRect.right > f.sysMenuRect.left)
      textArea.left = static_cast<int16_t>(f.sysMenuRect.right + 1);
    int rightEdge = c.right;
    if (f.minRect.right > f.minRect.left)
      rightEdge = std::min<int>(rightEdge, f.minRect.left);
    if (f.maxRect.right > f.maxRect.left)
      rightEdge = std::min<int>(rightEdge, f.maxRect.left);
    if (rightEdge < c.right)
      textArea.right = static_cast<int16_t>(rightEdge - 1);
    win16::gdi::DrawCaptionBar(dc, textArea, active, w.text.c_str(),
                               static_cast<int>(w.text.size()));
    if (f.sysMenuRect.right > f.sysMenuRect.left) {
      win16::gdi::DrawSystemMenuBox(dc, f.sysMenuRect, false);
      Fill(dc, f.sysMenuRect.right, c.top, f.sysMenuRect.right + 1, c.bottom, frameColor);
    }
    if (rightEdge < c.right)
      Fill(dc, rightEdge - 1, c.top, rightEdge, c.bottom, frameColor);
    if (f.minRect.right > f.minRect.left)
      win16::gdi::DrawMinimizeBox(dc, f.minRect, false);
    if (f.maxRect.right > f.maxRect.left)
      win16::gdi::DrawMaximizeBox(dc, f.maxRect, false);
    Fill(dc, f.border, c.bottom, width - f.border, c.bottom + 1, frameColor);
    SelectObject(dc, oldFont);
  }
  ReleaseDC(hwnd, dc);
}

}  // namespace win16::user
