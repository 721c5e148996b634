// Window frames of the Windows 95 look: the raised 3-D frame, the caption with the small icon
// (the system menu behind it) and its text at the left, the minimise, maximise and close boxes
// at the right; measured and painted here, hit-tested with the Windows 3.1 frames in frame.cpp.
#include <algorithm>

#include "win16/gdi/platform_gdi.h"
#include "win16/gdi/style_painter.h"
#include "win16/user/private/frame_metrics.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"

namespace win16::user {

namespace {

constexpr int kSmallIcon = 16;

RECT R(int l, int t, int r, int b) {
  return RECT{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
              static_cast<int16_t>(b)};
}

bool NonEmpty(const RECT& r) {
  return r.right > r.left && r.bottom > r.top;
}

void Ring(HDC dc, int inset, int width, int height, COLORREF c) {
  gdi::DrawEdges(dc, R(inset, inset, width - inset, height - inset), c, c, 1);
}

// The picture the caption shows: the class icon, else the one the window gives for dragging
// (dialogs keep theirs there), else the system's application icon. Asked before painting, as
// the window's answer may do anything.
HICON CaptionIcon(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return HICON();
  if (HICON icon = ClassIcon(*w))
    return icon;
  HICON icon(static_cast<WORD>(SendMessage(hwnd, WM_QUERYDRAGICON, 0, 0)));
  if (icon && gdi::GetIconImage(icon))
    return icon;
  return LoadIcon(HINSTANCE(), IDI_APPLICATION);
}

// The boxes and the icon of a caption bar `h` high inside a frame of `border`: close at the
// right, minimise and maximise before it as a pair (where `pair`), and the small icon at the left
// (a dialog frame has none; its system menu is still there, from the keyboard).
void PlaceCaptionParts(const Window& w, FrameMetrics& f, int width, int border, int h, bool pair) {
  int bw = GetSystemMetrics(SM_CXSIZE) - 2, bh = GetSystemMetrics(SM_CYSIZE) - 4;
  int top = border + (h - bh) / 2;
  int right = width - border - 2;
  f.closeRect = R(right - bw, top, right, top + bh);
  right -= bw + 2;
  if (pair) {
    f.maxRect = R(right - bw, top, right, top + bh);
    f.minRect = R(right - 2 * bw, top, right - bw, top + bh);
  }
  if (HasCaptionIcon95(w)) {
    int iconTop = border + (h - kSmallIcon) / 2;
    f.sysMenuRect = R(border + 2, iconTop, border + 2 + kSmallIcon, iconTop + kSmallIcon);
  }
}

// A minimised window: its caption bar in the fixed frame, the restore box where the minimise
// box was, the maximise box (greyed where the window cannot be maximised) and the close box.
FrameMetrics ComputeMinimized95(const Window& w) {
  FrameMetrics f;
  int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
  int border = GetSystemMetrics(SM_CXDLGFRAME);
  f.border = border;
  f.left = f.right = f.bottom = border;
  f.top = std::max(border, height - border);  // no client area
  f.caption = true;
  f.captionRect = R(border, border, width - border, std::max(border, height - border));
  if (!(w.style & WS_SYSMENU))
    return f;
  PlaceCaptionParts(w, f, width, border, f.captionRect.bottom - f.captionRect.top, true);
  return f;
}

}  // namespace

SIZE MinimizedBarSize() {
  return SIZE{160, static_cast<int16_t>(2 * GetSystemMetrics(SM_CYDLGFRAME) +
                                        GetSystemMetrics(SM_CYCAPTION) - 1)};
}

bool HasCaptionIcon95(const Window& w) {
  if (w.exStyle & WS_EX_DLGMODALFRAME)
    return false;
  return !(IsDialogWindow(w) && (w.style & DS_MODALFRAME));
}

FrameMetrics ComputeFrame95(const Window& w) {
  if (w.iconic)
    return ComputeMinimized95(w);
  FrameMetrics f;
  int width = w.rect.right - w.rect.left;
  bool child = (w.style & WS_CHILD) != 0;
  int border = 0;
  if (w.style & WS_THICKFRAME)
    border = GetSystemMetrics(SM_CXFRAME);
  else if (HasModalFrame(w) || (!child && (w.style & WS_DLGFRAME)))
    border = GetSystemMetrics(SM_CXDLGFRAME);  // a caption brings the fixed 3-D frame
  else if (w.style & WS_BORDER)
    border = GetSystemMetrics(SM_CXBORDER);
  f.border = border;
  f.left = f.right = f.top = f.bottom = border;
  if ((w.style & WS_CAPTION) != WS_CAPTION)
    return f;
  f.caption = true;
  int h = GetSystemMetrics(SM_CYCAPTION) - 1;  // the bar; a line of the face colour under it
  f.captionRect = R(border, border, width - border, border + h);
  f.top = border + h + 1;
  if (!(w.style & WS_SYSMENU))
    return f;  // no icon and no boxes: nothing to choose from
  // Minimise and maximise come as a pair: the one the styles do not allow is shown greyed.
  PlaceCaptionParts(w, f, width, border, h, (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0);
  return f;
}

void PaintFrame95(Window& w) {
  HWND hwnd = w.handle;
  FrameMetrics f = ComputeFrame95(w);
  if (f.border == 0 && !f.caption)
    return;
  HICON icon = NonEmpty(f.sysMenuRect) ? CaptionIcon(hwnd) : HICON();
  Window* wp = FindWindowRecord(hwnd);
  if (!wp)
    return;
  Window& win = *wp;
  HDC dc = GetWindowDC(hwnd);
  if (!dc)
    return;
  int width = win.rect.right - win.rect.left, height = win.rect.bottom - win.rect.top;
  bool active = win.ncActive;
  if (f.border == 1) {
    Ring(dc, 0, width, height, GetSysColor(COLOR_WINDOWFRAME));
  } else if (f.border > 1) {
    gdi::DrawRaisedEdge(dc, R(0, 0, width, height));
    COLORREF band = (win.style & WS_THICKFRAME)
                        ? GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                        : GetSysColor(COLOR_BTNFACE);
    for (int i = 2; i < f.border; ++i) Ring(dc, i, width, height, band);
  }
  if (f.caption) {
    const RECT& c = f.captionRect;
    gdi::FillColor(dc, c, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    gdi::FillColor(dc, R(c.left, c.bottom, c.right, c.bottom + 1), GetSysColor(COLOR_BTNFACE));
    int textLeft = icon ? f.sysMenuRect.right + 2 : c.left + 2;
    int textRight = c.right;
    for (const RECT* box : {&f.minRect, &f.closeRect})
      if (NonEmpty(*box))
        textRight = std::min<int>(textRight, box->left - 2);
    HGDIOBJ oldFont = SelectObject(dc, gdi::InterfaceFont(true));
    gdi::DrawCaptionBarLeft(dc, R(c.left, c.top, std::max(textRight, textLeft), c.bottom), textLeft,
                            active, win.text.c_str(), static_cast<int>(win.text.size()));
    SelectObject(dc, oldFont);
    if (icon)
      gdi::DrawSmallIcon(dc, f.sysMenuRect.left, f.sysMenuRect.top, icon);
    if (NonEmpty(f.closeRect))
      gdi::DrawCaptionButton(dc, f.closeRect, gdi::CaptionButton::Close, false,
                             SystemMenuCommandEnabled(win, SC_CLOSE));
    if (NonEmpty(f.maxRect))
      gdi::DrawCaptionButton(
          dc, f.maxRect,
          win.zoomed && !win.iconic ? gdi::CaptionButton::Restore : gdi::CaptionButton::Maximize,
          false, (win.style & WS_MAXIMIZEBOX) != 0);
    if (NonEmpty(f.minRect) && win.iconic)
      gdi::DrawCaptionButton(dc, f.minRect, gdi::CaptionButton::Restore, false, true);
    else if (NonEmpty(f.minRect))
      gdi::DrawCaptionButton(dc, f.minRect, gdi::CaptionButton::Minimize, false,
                             (win.style & WS_MINIMIZEBOX) != 0);
  }
  ReleaseDC(hwnd, dc);
}

}  // namespace win16::user
