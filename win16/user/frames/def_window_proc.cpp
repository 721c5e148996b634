// The default handling of messages: texts, frames and hit tests, activation and focus, the
// cursor, background erasing, closing and the system commands.
#include <cstring>

#include "win16/gdi/platform_gdi.h"
#include "win16/kernel/system_look.h"
#include "win16/user/painting/desktop.h"
#include "win16/user/private/frame_metrics.h"
#include "win16/user/private/input_state.h"
#include "win16/user/private/painting_state.h"
#include "win16/user/private/window_record.h"
#include "win16/user/sound/system_sounds.h"

namespace win16::user {

namespace {

// A class background is a brush or, in the form programs use, a system colour index plus one.
HBRUSH BackgroundBrush(const Window& w) {
  HBRUSH b = w.cls->wc.hbrBackground;
  if (!b)
    return HBRUSH();
  if (b.value >= 1 && b.value <= COLOR_ENDCOLORS + 1 && GetObject(b, 0, nullptr) <= 0)
    return win16::gdi::SysColorBrush(b.value - 1);
  return b;
}

bool IsButtonDown(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
         m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN || m == WM_NCMBUTTONDOWN;
}

void StartDrag(Window& top) {
  POINT o = WindowOrigin(top);
  // Where the button went down, not where the mouse is now: later moves may already be queued.
  POINT at = MAKEPOINT(static_cast<LPARAM>(GetMessagePos()));
  HWND hwnd = top.handle;
  POINT offset{static_cast<int16_t>(at.x - o.x), static_cast<int16_t>(at.y - o.y)};
  BeginDrag(hwnd, offset, HICON());
  // A Windows 3.1 icon is dragged as its picture; a minimised caption bar moves itself.
  if (top.iconic && !Windows95Look()) {
    HICON icon = ClassIcon(top);
    if (!icon)
      icon = HICON(static_cast<WORD>(SendMessage(hwnd, WM_QUERYDRAGICON, 0, 0)));
    if (IsWindow(hwnd))
      SetDragImage(icon);
  }
}

LRESULT SysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return 0;
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      if (!(w->cls->wc.style & CS_NOCLOSE))
        SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      return 0;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case SC_MOVE:
      if (!(w->style & WS_CHILD))
        StartDrag(*w);
      return 0;
    case SC_KEYMENU:
      if (lParam == ' ' && (w->style & WS_SYSMENU))
        ShowSystemMenu(hwnd);
      return 0;
    case SC_MOUSEMENU:
      if (w->style & WS_SYSMENU)
        ShowSystemMenu(hwnd);
      return 0;
    default:
      return 0;
  }
}

// A press of the left button on the frame: a drag by the caption, the system menu, the boxes.
// A box shown greyed (the Windows 95 look shows minimise and maximise as a pair, and the close
// box where Close cannot be chosen) does nothing.
LRESULT NcLeftButtonDown(HWND hwnd, Window& w, int hit, LPARAM lParam) {
  switch (hit) {
    case HTCAPTION:
      if (Window* top = TopLevelOf(&w))
        StartDrag(*top);
      return 0;
    case HTSYSMENU:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
      return 0;
    case HTMINBUTTON:
      // A minimised caption bar shows the restore box there.
      if (w.iconic)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
      else if (w.style & WS_MINIMIZEBOX)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
      return 0;
    case HTMAXBUTTON:
      if (w.style & WS_MAXIMIZEBOX)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, lParam);
      return 0;
    case HTCLOSE:
      // The close box is the system menu's Close.
      if (SystemMenuCommandEnabled(w, SC_CLOSE))
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    default:
      return 0;
  }
}

LRESULT NcLeftDoubleClick(HWND hwnd, Window& w, int hit, LPARAM lParam) {
  switch (hit) {
    case HTCLOSE:  // the second press of a quick pair is a press too
      if (SystemMenuCommandEnabled(w, SC_CLOSE))
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    case HTSYSMENU:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    case HTCAPTION:
      if (w.iconic)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
      else if (w.style & WS_MAXIMIZEBOX)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, lParam);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

}  // namespace win16::user

using namespace win16::user;

namespace {

// The client area inside the frame of the system's look (WM_NCCALCSIZE).
void ClientInsideFrame(const Window& w, RECT* r) {
  if (!r)
    return;
  FrameMetrics f = ComputeFrame(w);
  r->left = static_cast<int16_t>(r->left + f.left);
  r->top = static_cast<int16_t>(r->top + f.top);
  r->right = static_cast<int16_t>(r->right - f.right);
  r->bottom = static_cast<int16_t>(r->bottom - f.bottom);
}

// An activated window gives the focus back to the child that last had it, else takes it.
void FocusOnActivation(HWND hwnd, const Window& w) {
  HWND last = w.lastFocus;
  if (last && IsChild(hwnd, last) && IsWindowVisible(last) && IsWindowEnabled(last))
    SetFocus(last);
  else
    SetFocus(hwnd);
}

// WM_SETCURSOR: a child asks its parent first; a click where nothing takes it beeps; the client
// area shows its class's cursor, the rest the arrow.
LRESULT DefaultCursor(const Window& w, WPARAM wParam, LPARAM lParam) {
  if ((w.style & WS_CHILD) && SendMessage(w.parent, WM_SETCURSOR, wParam, lParam))
    return TRUE;
  int hit = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)));
  UINT mouse = HIWORD(static_cast<DWORD>(lParam));
  if (hit == HTERROR) {
    if (IsButtonDown(mouse))
      MessageBeep(0);
    return FALSE;
  }
  if (hit == HTCLIENT) {
    Window* under = FindWindowRecord(HWND(wParam));
    HCURSOR c = under ? ClassCursor(*under) : HCURSOR();
    if (c) {
      SetCursor(c);
      return TRUE;
    }
    return FALSE;
  }
  SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
  return FALSE;
}

// WM_SETTEXT (the caption is painted again), WM_GETTEXT and WM_GETTEXTLENGTH on the record.
LRESULT TextMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    auto* text = reinterpret_cast<LPCSTR>(lParam);
    w.text = text ? text : "";
    if ((w.style & WS_CAPTION) == WS_CAPTION)
      PaintFrame(w);
    return TRUE;
  }
  if (message == WM_GETTEXTLENGTH)
    return static_cast<LRESULT>(w.text.size());
  auto* buffer = reinterpret_cast<LPSTR>(lParam);
  if (!buffer || wParam == 0)
    return 0;
  size_t n = std::min<size_t>(w.text.size(), wParam - 1u);
  std::memcpy(buffer, w.text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

// The class's background brush, or the desktop's under an icon; 0 when the class has none.
LRESULT EraseBackground(HWND hwnd, const Window& w, HDC dc, bool asIcon) {
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH brush = asIcon ? win16::gdi::SysColorBrush(COLOR_BACKGROUND) : BackgroundBrush(w);
  if (!brush)
    return 0;
  FillRect(dc, &r, brush);
  return 1;
}

// A minimised window shows its class's icon; a class without one still shows as an icon on the
// desktop: the system's own.
void PaintIconOnly(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  Window* w = FindWindowRecord(hwnd);
  if (w && w->iconic) {
    HICON icon = ClassIcon(*w);
    if (!icon)
      icon = LoadIcon(HINSTANCE(), IDI_APPLICATION);
    DrawIcon(dc, 0, 0, icon);
  }
  EndPaint(hwnd, &ps);
}

LRESULT ControlColors(HDC dc, UINT kind) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  if (kind == CTLCOLOR_SCROLLBAR)
    return win16::gdi::SysColorBrush(COLOR_SCROLLBAR).value;
  return win16::gdi::SysColorBrush(COLOR_WINDOW).value;
}

void DefaultMinMax(MINMAXINFO* mmi) {
  if (!mmi)
    return;
  mmi->ptMaxSize = POINT{static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN)),
                         static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN))};
  mmi->ptMaxPosition = POINT{0, 0};
  mmi->ptMinTrackSize = POINT{static_cast<int16_t>(GetSystemMetrics(SM_CXMINTRACK)),
                              static_cast<int16_t>(GetSystemMetrics(SM_CYMINTRACK))};
  mmi->ptMaxTrackSize = mmi->ptMaxSize;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowRecord(hwnd);
  if (!w)
    return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
        w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      ClientInsideFrame(*w, reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_NCHITTEST:
      return FrameHitTest(*w, MAKEPOINT(lParam));
    case WM_NCPAINT:
      PaintFrame(*w);
      return 0;
    case WM_NCACTIVATE:
      w->ncActive = wParam != 0;
      PaintFrame(*w);
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->iconic)
        FocusOnActivation(hwnd, *w);
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->style & WS_CHILD) {
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r)
          return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      return DefaultCursor(*w, wParam, lParam);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      return SysCommand(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (1L << 29))) {
        if (Window* top = TopLevelOf(w))
          SendMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSCHAR:
      if (wParam == ' ') {
        if (Window* top = TopLevelOf(w))
          SendMessage(top->handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
      }
      return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return TextMessage(*w, message, wParam, lParam);
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
      return EraseBackground(hwnd, *w, HDC(static_cast<WORD>(wParam)),
                             message == WM_ICONERASEBKGND || w->iconic);
    case WM_PAINT:
      PaintIconOnly(hwnd);
      return 0;
    case WM_QUERYDRAGICON:
      return ClassIcon(*w).value;
    case WM_SETREDRAW:
      w->redrawOff = wParam == 0;
      NotePaintMayBePending();
      return 0;
    case WM_CTLCOLOR:
      return ControlColors(HDC(static_cast<WORD>(wParam)), HIWORD(static_cast<DWORD>(lParam)));
    case WM_CANCELMODE:
      if (RecordedCapture() == hwnd)
        ReleaseCapture();
      if (DragWindow() == hwnd)
        CancelDrag();
      return 0;
    case WM_GETMINMAXINFO:
      DefaultMinMax(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_NCLBUTTONDOWN:
      return NcLeftButtonDown(hwnd, *w, static_cast<int16_t>(wParam), lParam);
    case WM_NCLBUTTONDBLCLK:
      return NcLeftDoubleClick(hwnd, *w, static_cast<int16_t>(wParam), lParam);
    default:
      return 0;
  }
}

void MessageBeep(UINT kind) {
  CountBeep();
  PlaySystemSound(kind);
}
